#include "game/screens/OnlinePlay.h"

#include <chrono>

#include "game/audio/AudioController.h"
#include "game/match/GameManager.h"
#include "game/screens/UIManager.h"

namespace orv {
namespace {
PlayerInfo InfoOf(const OpponentDetails& d) { return {d.name, d.level, d.photoId}; }
}  // namespace

OnlinePlay::OnlinePlay(IRealtimeClient& client, std::function<RealtimeSettings()> settings, GameManager& gm, Scheduler& scheduler,
                       std::function<UIManager*()> ui, IEntryFeeWallet& wallet, std::function<OnlineIdentity()> identity)
    : client_(client), settings_(std::move(settings)), gm_(gm), scheduler_(scheduler), ui_(std::move(ui)),
      wallet_(wallet), identity_(std::move(identity)),
      random_(static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count())) {
  MakeConnection();
}

OnlinePlay::~OnlinePlay() {
  matchMaker_.reset();
  if (tandem_) tandem_->Disconnect();
  tandem_.reset();
}

void OnlinePlay::SetVoice(ChorusVoice* voice) {
  voice_ = voice;
  if (tandem_) tandem_->AttachVoice(voice);
}

void OnlinePlay::MakeConnection() {
  matchMaker_.reset();
  tandem_.reset();  // its destructor clears the client's listener
  tandem_ = std::make_unique<TandemConnection>(client_, gm_, scheduler_, *this);
  tandem_->AttachVoice(voice_);
  tandem_->OnTurnBeginAction.Subscribe([this] { TurnBegins.Raise(); });
  MatchMakerHooks hooks;
  // The page's countdown ends inside a timer; the scene is loaded from Update, outside it.
  hooks.startMatch = [this](const std::string&, const std::string&) { startDue_ = true; };
  hooks.goHome = [this] {
    pageOpen_ = false;
    tandem_->Disconnect();
    if (UIManager* ui = ui_()) {
      ui->InitSinglePage(PageType::None);
      // Why the page closed by itself (a wallet that no longer covers the fee) outlives it.
      if (!matchMaker_->View().toast.empty()) ui->Overlay().Toast(matchMaker_->View().toast, 3.0f);
    }
  };
  hooks.playSFX = [](int id) { AudioController::PlayUISFX(id); };
  hooks.invitationRoomReady = [this](const std::string& roomName) {
    if (invited_) invited_(roomName);
  };
  matchMaker_ = std::make_unique<MatchMakerController>(*tandem_, gm_, scheduler_, wallet_, random_, hooks);
}

void OnlinePlay::Open(const Room& room, bool friendMode) {
  // A connection that was told to disconnect (a cancelled search) ignores the service from then
  // on: the page starts on a fresh one.
  if (tandem_->masterDisconnect) {
    client_.Service();
    MakeConnection();
  }
  const OnlineIdentity me = identity_();
  tandem_->settings = settings_();
  tandem_->localDetails = {me.name, me.loginType, me.picture, me.level, 0, me.backendId};
  auto& mm = *matchMaker_;
  const bool again = mm.flags.loadForPlayAgain;
  mm.flags = TitleDataFlags();
  mm.flags.loadForPlayAgain = again;
  mm.player = {me.name, me.level, me.picture, me.backendId};
  mm.Open(room, friendMode);
  pageOpen_ = true;
  if (UIManager* ui = ui_()) ui->InitSinglePage(PageType::UserFindScreen);
}

void OnlinePlay::OpenRoom(const Room& room, bool friendMode) {
  if (pageOpen_) return;
  Open(room, friendMode);
  if (!friendMode) matchMaker_->PlayPublic();
}

void OnlinePlay::InviteFriend(const Room& room, std::function<void(const std::string& roomName)> invited) {
  if (pageOpen_) return;
  invited_ = std::move(invited);
  Open(room, true);
  matchMaker_->CreateRoomForFrnd();
}

void OnlinePlay::StartMatch() {
  UIManager* ui = ui_();
  pageOpen_ = false;
  if (!ui) return;
  const OnlineIdentity me = identity_();
  ui->StartFoundMatch({me.name, me.level, me.picture}, InfoOf(matchMaker_->Opponent()), matchMaker_->CurrentRoom().id);
  // Against the computer the connection is not needed for the match.
  if (gm_.AIEnabled) tandem_->Disconnect();
}

void OnlinePlay::Update() {
  client_.Service();
  tandem_->Update();
  matchMaker_->Update();
  if (startDue_) {
    startDue_ = false;
    StartMatch();
  }
  UIManager* ui = ui_();
  if (displayDue_ && ui && ui->Hud()) {
    ui->Hud()->OnGameStart(*displayDue_);
    displayDue_.reset();
  }
  // The 8's pocket was picked on the table: the shot controls come back and the opponent hears.
  if (ui && ui->Hud() && ui->Hud()->View().callPotTextVisible && !gm_.call8BallPot && gm_.selectedPocket > 0) {
    ui->Hud()->OnPotCalled();
    if (!gm_.AIEnabled && tandem_->InGame) tandem_->SendPotSelection(gm_.selectedPocket);
  }
  // The rematch searches once the menus are back (the finished match's scene is gone); without
  // screens (a tool) at once.
  const bool menusBack =
      !ui || (!ui->View().tableVisible && ui->View().menuPagesVisible && !ui->Overlay().View().loadingVisible);
  if (rematch_ && rematchDue_ && menusBack) {
    const RematchPlan plan = *rematch_;
    rematch_.reset();
    rematchDue_ = false;
    const Room room = matchMaker_->CurrentRoom();
    tandem_->Disconnect();
    client_.Service();
    MakeConnection();
    matchMaker_->flags.loadForPlayAgain = true;
    Open(room, false);
    matchMaker_->StartRematch(plan.roomName, plan.iWillJoinRoom);
  }
}

void OnlinePlay::OnTableLoaded(CueController& cue) {
  displayDue_.reset();
  tandem_->AttachCueController(&cue);
  tandem_->OnMatchSceneLoaded();
}

void OnlinePlay::DetachTable() {
  tandem_->AttachCueController(nullptr);
  tandem_->stick = {};  // the hooks reach into the table that goes
}

void OnlinePlay::OnTableUnloaded() {
  DetachTable();
  // Back in the menus without a rematch: this match's connection is done with.
  if (!rematch_) {
    tandem_->Disconnect();
    client_.Service();
    MakeConnection();
  }
}

void OnlinePlay::RaiseFeedback(MatchingStatus status) {
  if (UIManager* ui = ui_()) ui->RaiseFeedback(status);
}

void OnlinePlay::StartMatchDisplay(Players me) {
  UIManager* ui = ui_();
  // The master numbers the players as the scene loads, before the match page may exist.
  if (ui && ui->Hud())
    ui->Hud()->OnGameStart(me);
  else
    displayDue_ = me;
}

void OnlinePlay::BeginTurnDisplay(Players onTurn, Players) {
  UIManager* ui = ui_();
  if (ui && ui->Hud()) ui->Hud()->BeginTurnDisplay(onTurn);
}

void OnlinePlay::OnDisconnected() {
  UIManager* ui = ui_();
  if (ui && ui->Hud() && tandem_->InGame) ui->Hud()->EnableControls(false);
}

void OnlinePlay::OnReconnected() {
  UIManager* ui = ui_();
  if (ui && ui->Hud() && tandem_->InGame) ui->Hud()->EnableControls(true);
}

void OnlinePlay::ShowCalledPocket(int pocket) {
  UIManager* ui = ui_();
  if (ui) ui->Overlay().Toast("Pocket " + std::to_string(pocket) + " called for the 8 ball", 2.0f);
}

void OnlinePlay::ShowOpponentWantsRematch(const std::string&) {
  UIManager* ui = ui_();
  if (ui && ui->Results()) ui->Results()->OnOpponentWantsToPlayAgain();
}

void OnlinePlay::LoadPlayAgainScene(const RematchPlan& plan) {
  rematch_ = plan;
  rematchDue_ = true;
  if (UIManager* ui = ui_()) ui->LoadHome();
}

}  // namespace orv
