/*
 * Runs one seat of an online match without a window. MakeMenus builds the connection and the
 * matchmaking page. When the page starts a match or the connection asks for a rematch, the
 * callback only leaves a mark, and Frame acts on it once their updates have returned.
 * LoadMatchScene then builds the table, the aim guide and the computer player, which
 * CloseMatchScene takes down users first. In a match, the computer's stroke reaches Frame through
 * strokePower_, and Frame releases the shot and steps the table.
 */
#include "host/headless/OnlineDevice.h"

#include "game/ai/AIInput.h"
#include "game/ai/AIMatchLinks.h"
#include "game/core/Random.h"
#include "game/match/MatchBindings.h"
#include "game/platform/FixedStep.h"
#include "game/shot/RayManager.h"
#include "game/shot/TableWorld.h"
#include "game/table/TableLayout.h"

namespace orv {

// The seat as the computer sees it: its turn (reported as PlayerTwo, the computer's own) is this
// device's turn once the turn has begun here with the controls enabled.
class OnlineSeatMatch final : public IAIMatch {
 public:
  OnlineSeatMatch(OnlineDevice& device, GameManager& gm) : device_(device), gm_(gm) {}
  Players CurrentTurn() const override {
    // PlayerOne here just means "not the computer's turn", whatever seat this device really has. A
    // finished game, a held turn and controls that are off all look to the computer like the
    // opponent's turn.
    const bool mine = device_.controlsEnabled && device_.playing && !gm_.isGameover && gm_.CurrentTurn() == device_.Me();
    return mine ? Players::PlayerTwo : Players::PlayerOne;
  }
  bool isValidBall(BallId ball) const override { return gm_.isValidBall(ball); }
  bool IsGameOver() const override { return gm_.isGameover; }
  CallbackList<Players>& OnTurnEndAction() override { return turnBegins; }
  CallbackList<Players> turnBegins;  // raised at every turn begin: the computer looks at the turn

 private:
  OnlineDevice& device_;
  GameManager& gm_;
};

// Feeds the aim guide from the match and the cue. It refers to the cue inside world_, so it must
// be destroyed before the world.
class OnlineGuideContext final : public IAimGuideContext {
 public:
  OnlineGuideContext(GameManager& gm, const CueController& cue) : gm_(gm), cue_(cue) {}
  bool ShotRunning() const override { return cue_.resetDue; }
  float AimValue() const override { return 0.5f; }
  AimGuideRules Rules() const override { return GuideRulesOf(gm_); }

 private:
  GameManager& gm_;
  const CueController& cue_;
};

namespace {
constexpr float CUE_FORCE = 3.5f;  // both seats play the same cue
constexpr float CUE_SPIN = 1.0f;
}  // namespace

// Takes the whole fee or refuses and changes nothing. With 2500 chips, a fee of 100 leaves 2400
// and adds 100 to either backendCharged or owed; the entry reads "London/100/standard/false" for a
// public match in the default room. A fee equal to the chips is accepted and leaves 0.
bool DeviceWallet::ChargeEntryFee(const Room& room, int32_t fee, bool playWithFriend, bool isAIMatch) {
  if (fee < 0 || fee > chips) return false;
  chips -= fee;
  ++charges;
  if (backendReachable) backendCharged += fee;
  else owed += fee;
  entries.push_back(room.Name + "/" + std::to_string(fee) + "/" + (playWithFriend ? "playWithFriend" : "standard") +
                    "/" + (isAIMatch ? "true" : "false"));
  return true;
}

Room DefaultDeviceRoom() {
  Room r;
  r.id = 1;
  r.Name = "London";
  r.color = "#2E86C1";
  r.RoomBackground = "bg-frame-room1";
  r.RoomNameForeground = "bg-name-room1";
  r.costDetails.EntryFee = 100;
  r.costDetails.PrizeFactor = 2;
  return r;
}

OnlineDevice::OnlineDevice(LoopbackRealtimeHub& hub, const IClock& clock, std::string name, uint64_t seed,
                           IEntryFeeWallet* wallet)
    : OnlineDevice(hub.NewClient(), {"loopback", "1.0", "ticket-" + name, name}, clock, name, seed, wallet) {
  // client_ keeps ownership; loopback_ is the same object under its concrete type. The other
  // constructor leaves it null, so Client() must not be used there.
  loopback_ = static_cast<LoopbackRealtimeClient*>(client_.get());
}

// The menus draw from their own seed, for example 3 * 7919 + 17 = 23774 for seed 3, so their draws
// do not shift the computer's sequence, which starts from seed itself.
OnlineDevice::OnlineDevice(std::unique_ptr<IRealtimeClient> client, const RealtimeSettings& settings,
                           const IClock& clock, std::string name, uint64_t seed, IEntryFeeWallet* wallet)
    : clock_(clock), name_(std::move(name)), seed_(seed), scheduler_(clock), client_(std::move(client)),
      settings_(settings), wallet_(wallet ? wallet : &ownWallet_),
      menuRandom_(std::make_unique<SeededRandom>(seed * 7919 + 17)) {
  MakeMenus();
}

OnlineDevice::~OnlineDevice() {
  // Needs tandem_ alive, because the cue is detached from it before the world goes.
  CloseMatchScene();
  matchMaker_.reset();
}

// The menus' part of the device: a fresh connection controller and matchmaking page, as the menus
// are reloaded after every match.
void OnlineDevice::MakeMenus() {
  // The page holds a reference to the connection, so it goes first.
  matchMaker_.reset();
  tandem_.reset();  // its destructor clears the client's listener
  tandem_ = std::make_unique<TandemConnection>(*client_, gm_, scheduler_, *this);
  tandem_->settings = settings_;
  tandem_->localDetails = {name_, OpponentLoginType::Guest, "UI/Avatar/avatar-default", level, 0, "id-" + name_};
  tandem_->stick.localCueMaterialId = [] { return 1; };
  MatchMakerHooks hooks;
  hooks.startMatch = [this](const std::string& me, const std::string& opponent) {
    started.push_back({me, opponent, gm_.AIEnabled});
    // A match against the computer has no room to play in; this device plays only real opponents.
    if (!gm_.AIEnabled) loadScene_ = true;
  };
  hooks.goHome = [this] { tandem_->Disconnect(); };
  hooks.share = [this](const std::string& text, const std::string& subject) { shared.push_back(text + "|" + subject); };
  hooks.sendToWorldChat = [this](const std::string& message) { shared.push_back(message); };  // the home screen disconnects
  hooks.invitationRoomReady = [this](const std::string& roomName) {
    if (onInvitationRoomReady) onInvitationRoomReady(roomName);
  };
  matchMaker_ = std::make_unique<MatchMakerController>(*tandem_, gm_, scheduler_, *wallet_, *menuRandom_, hooks);
}

void OnlineDevice::Open(bool friendMode) {
  auto& mm = *matchMaker_;
  // Assigning titleFlags would overwrite this flag, so it is carried across.
  const auto loadForPlayAgain = mm.flags.loadForPlayAgain;
  mm.flags = titleFlags;
  mm.flags.loadForPlayAgain = loadForPlayAgain;
  mm.player = {name_, level, "UI/Avatar/avatar-default", backendId.empty() ? "id-" + name_ : backendId};
  tandem_->localDetails.level = level;
  mm.Open(room, friendMode);
}

void OnlineDevice::Start() {
  Open(false);
  matchMaker_->PlayPublic();
}

void OnlineDevice::CloseMatchScene() {
  // The computer goes first because it holds raw pointers to the balls, the cue parent, the seat
  // and the guide. The connection's cue pointer and the reRack callback also reach into the world,
  // so both are cleared before world_ is destroyed.
  ai_.reset();
  if (tandem_) tandem_->AttachCueController(nullptr);
  gm_.reRack = {};
  seat_.reset();
  guideForAI_.reset();
  guide_.reset();
  guideContext_.reset();
  world_.reset();
}

// Runs from Frame, not from LoadPlayAgainScene, because it destroys the connection that makes that
// call.
void OnlineDevice::Rematch(const RematchPlan& plan) {
  CloseMatchScene();
  // The old controller gives up the room; its own disconnect notice reaches it, not its successor.
  tandem_->Disconnect();
  // Delivers the pending disconnect notice while the old controller is still there to take it.
  client_->Service();
  MakeMenus();
  controlsEnabled = false;
  rematchRoom = plan.roomName;
  Open(false);
  matchMaker_->StartRematch(plan.roomName, plan.iWillJoinRoom);
}

void OnlineDevice::LoadMatchScene() {
  gm_.GameMode = GameModes::PlayOnline;
  gm_.AIEnabled = false;
  gm_.Init();
  gm_.SetNames(name_, "Opponent");
  world_ = std::make_unique<TableWorld>(TableLayout::Default(), gm_, [] { return CueValues{CUE_FORCE, CUE_SPIN}; });
  gm_.reRack = [this] { world_->ReRack(); };
  guideContext_ = std::make_unique<OnlineGuideContext>(gm_, world_->cue);
  guide_ = std::make_unique<RayManager>(world_->table, world_->cue.cueParent, *guideContext_);
  guideForAI_ = std::make_unique<RayManagerForAI>(*guide_);
  seat_ = std::make_unique<OnlineSeatMatch>(*this, gm_);
  // Seeded afresh for each match, so a rematch starts the computer on the same random sequence as
  // the first match.
  random_ = std::make_unique<SeededRandom>(seed_);
  AIInputDeps deps;
  deps.balls = &world_->table.balls;
  deps.cueParent = &world_->cue.cueParent;
  deps.passage = TableLayout::Default().PocketTargets();
  deps.match = seat_.get();
  deps.rayManager = guideForAI_.get();
  deps.random = random_.get();
  ai_ = std::make_unique<AIInput>(deps);
  ai_->skipWaits = true;
  // Only notes the power; Frame releases the shot after the computer's update has returned.
  ai_->OnStroke.Subscribe([this](float power) { strokePower_ = power; });
  tandem_->AttachCueController(&world_->cue);
  // The table is recorded before the computer hears of the turn, so the record shows the state
  // ahead of any stroke.
  tandem_->OnTurnBeginAction.Subscribe([this] {
    RecordTurnTable();
    seat_->turnBegins.Raise(gm_.CurrentTurn());
  });
  // Comes last, so the cue and the turn-begin subscriber are in place for whatever the connection
  // does in reply.
  tandem_->OnMatchSceneLoaded();
}

void OnlineDevice::BeginTurnDisplay(Players onTurn, Players me) { controlsEnabled = onTurn == me; }

// Lists only the balls still on the table, with ids and positions in matching order. TurnTable
// compares these exactly, so the smallest difference in a position makes two devices' records
// unequal.
void OnlineDevice::RecordTurnTable() {
  TurnTable t;
  t.onTurn = tandem_->TurnManager().GetCurrentTurn();
  for (const Ball& b : world_->table.balls) {
    if (b.pocketed) continue;
    t.ballIds.push_back(ToInt(b.id));
    t.positions.push_back(b.Position());
  }
  turnTables.push_back(std::move(t));
}

void OnlineDevice::Frame(float dt) {
  client_->Service();
  scheduler_.Update();
  tandem_->Update();
  matchMaker_->Update();
  if (rematch_) {
    // The plan is copied and the mark cleared first, so the rematch runs once and the reference
    // passed on stays valid.
    const RematchPlan plan = *rematch_;
    rematch_.reset();
    Rematch(plan);
    // The old world is gone by now, and a match started by the rematch is loaded in a later frame.
    return;
  }
  if (loadScene_) {
    loadScene_ = false;
    LoadMatchScene();
  }
  if (!world_) return;
  if (controlsEnabled && !world_->cue.isHit && !gm_.isGameover) {
    // This seat's aim state is the one in the shared statics for the length of this frame.
    RayManager::ForceRecompute();
    guide_->Update();
    // A negative value means no stroke this frame; a power of 0 still counts as one.
    strokePower_ = -1.0f;
    ai_->Update();
    if (strokePower_ >= 0.0f) {
      // Switched off before the release, so the computer cannot strike again until the controls
      // are enabled anew, normally by BeginTurnDisplay at this seat's next turn.
      controlsEnabled = false;
      ++strokes;
      world_->cue.OnShotRelease(strokePower_);
    }
  }
  // Frame time is saved up and spent in whole steps, on both seats' turns. A frame worth 2.5 steps
  // runs two and keeps half a step; the next such frame runs three.
  stepDebt_ += dt;
  while (stepDebt_ >= FIXED_STEP) {
    stepDebt_ -= FIXED_STEP;
    world_->FixedStep();
    // Sounds are dropped after each step, since nothing here plays them.
    world_->Sounds().Clear();
  }
}

}  // namespace orv
