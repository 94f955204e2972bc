#include "apps/orvanel/TableScene.h"

#include <algorithm>
#include <bit>
#include <ctime>
#include <iterator>

#include "game/account/GameConfig.h"
#include "game/core/GameInput.h"
#include "game/core/Quaternion.h"
#include "game/economy/CueStatsManager.h"
#include "game/screens/ScreenTypes.h"
#include "game/shot/CurrentCueValues.h"
#include "game/platform/Audio.h"
#include "game/table/TableLayout.h"

namespace orv::app {

namespace {
// The looks of the cues, by material id: shaft, butt and the inlay rings. Look 0 is the default
// cue, which the computer plays with.
struct CueLook {
  sdl::Rgba shaft, butt, accent;
};
constexpr CueLook CUE_LOOKS[] = {
    {{222, 190, 140, 255}, {70, 38, 22, 255}, {200, 170, 90, 255}},
    {{230, 205, 160, 255}, {25, 25, 30, 255}, {180, 180, 190, 255}},
    {{215, 180, 120, 255}, {110, 20, 30, 255}, {230, 200, 80, 255}},
    {{225, 200, 150, 255}, {20, 50, 110, 255}, {210, 210, 220, 255}},
    {{210, 175, 125, 255}, {30, 80, 45, 255}, {220, 180, 60, 255}},
    {{235, 215, 175, 255}, {90, 60, 120, 255}, {240, 230, 200, 255}},
};

// Looks are material ids; the catalogue's ids run past the table above and wrap around it.
int CueLookCount() {
  int count = static_cast<int>(std::size(CUE_LOOKS));
  for (const Cue& c : CueStatsManager::Instance().localCues.Cues) count = std::max(count, c.materialId + 1);
  return count;
}
// This device's seat in an online match as the computer sees it: its turn (reported as PlayerTwo,
// the computer's own) is this device's turn once the match page has turned the controls on.
class OnlineAutoSeat final : public IAIMatch {
 public:
  explicit OnlineAutoSeat(GameManager& gm) : gm_(gm) {}
  Players CurrentTurn() const override {
    const bool mine = !GameInput::Inactive && !gm_.isGameover && gm_.CurrentTurn() == gm_.LocalPlayer();
    return mine ? Players::PlayerTwo : Players::PlayerOne;
  }
  bool isValidBall(BallId ball) const override { return gm_.isValidBall(ball); }
  bool IsGameOver() const override { return gm_.isGameover; }
  CallbackList<Players>& OnTurnEndAction() override { return turnBegins; }
  CallbackList<Players> turnBegins;

 private:
  GameManager& gm_;
};

}  // namespace

TableScene::TableScene(const std::string& sceneName, GameManager& gm, float screenW, float screenH, bool autoplay,
                       IShotScreen* screen, const AIOpponent::Services& computer, IStickNetwork* stickNetwork)
    : gm_(gm),
      tutorial_(sceneName == Scenes::TUTORIAL),
      world_(TableLayout::Default(), gm, [] { return CurrentCueValues(); }, &GameInput::spin),
      balls_(world_.table),
      cue_(world_.cue),
      cueLookSource_(gm),
      cueProps_(CueLookCount(), cueLookSource_),
      stick_(cue_.cueParent, balls_, gm, stickNetwork, Engine::clock, Engine::pointer, Engine::camera),
      slider_(screenW, screenH, tutorial_),
      sliderBounds_(ScreenRect{}),
      guideContext_(gm, [this] { return cue_.resetDue; }, [] { return CueStatsManager::Instance().CurrentCueAim(); }),
      guide_(balls_, cue_.cueParent, guideContext_),
      hand_(balls_.CueBall()),
      aiMatch_(gm),
      aiGuide_(guide_),
      layout_(screenW, screenH) {
  // The shop's cue change always; against the computer its turns show the default cue (the
  // person breaks, but a scene built on the computer's turn starts with its look).
  cueProps_.Subscribe(&CueStatsManager::Instance().CueStickChanged,
                      !tutorial_ && gm_.AIEnabled ? &gm_.OnTurnEndAction : nullptr, nullptr);
  if (!tutorial_ && gm_.AIEnabled && gm_.CurrentTurn() == Players::PlayerTwo) cueProps_.OnTurnEnd(Players::PlayerOne);
  gm_.reRack = [this] { world_.ReRack(); };
  cue_.SetView(this);
  cue_.SetScreen(screen);
  cue_.SetStrokeLimits(CueStatsManager::Instance().CatalogueStrokeLimits());
  stick_.OnShotRelease.Subscribe([this](float power) { cue_.OnShotRelease(power); });
  stick_.onMoveCueBall = [this](bool enable) { cue_.OnMoveCueBall(enable); };
  stick_.cueSensetivitySource = [] { return GameConfig::Instance().CueSensetivity(); };
  hand_.Subscribe(gm_.OnMoveCueBallByHand, gm_.OnDisableMoveCueBallByHand);
  RayManager::ForceRecompute();
  // The black ball's pocket markers stand over the pockets' holes.
  stick_.pocketMarkers.resize(balls_.pockets.pockets.size());
  for (size_t i = 0; i < balls_.pockets.pockets.size(); ++i) {
    stick_.pocketMarkers[i].position = balls_.pockets.pockets[i].hole;
    stick_.pocketMarkers[i].position.y = TableLayout::Default().ballHeight;
  }

  const auto seed = static_cast<uint64_t>(std::time(nullptr));
  if (!tutorial_ && gm_.AIEnabled) {
    AIOpponent::Services services = computer;
    services.clock = Engine::clock;
    services.seed = seed;
    computer_ = std::make_unique<AIOpponent>(gm_, guide_, balls_, cue_.cueParent, TableLayout::Default().PocketTargets(),
                                             services);
  }
  if (!tutorial_ && autoplay) {
    // The person's stand-in: no connectivity check of its own (the computer opponent's covers
    // the match) and a seed of its own.
    random_ = std::make_unique<SeededRandom>(seed + 1);
    AIInputDeps deps;
    deps.balls = &balls_.balls;
    deps.cueParent = &cue_.cueParent;
    deps.passage = TableLayout::Default().PocketTargets();
    deps.rayManager = &aiGuide_;
    deps.clock = Engine::clock;
    deps.random = random_.get();
    autoSeat_ = std::make_unique<AISeat>(aiMatch_, Players::PlayerOne);
    deps.match = autoSeat_.get();
    autoplayer_ = std::make_unique<AIInput>(deps);
  }
  if (tutorial_) SetUpTutorialTable();
  SetLayout(screenW, screenH);
}

TableScene::~TableScene() {
  if (onlineTurns_) onlineTurns_->Unsubscribe(onlineTurnsHandle_);
  computer_.reset();
  autoplayer_.reset();
  gm_.reRack = {};
  GameInput::Reset();
}

void TableScene::ConnectStick(StickHooks& hooks) {
  hooks.aim = [this] { return std::pair<float, float>{YawOf(cue_.AimDirection()), stick_.StickOffset()}; };
  hooks.moveStick = [this](float yaw, float depth) {
    cue_.SetAimDirection(DirectionOfYaw(yaw));
    stick_.stick.position.z = depth;
    RayManager::ForceRecompute();
  };
  hooks.stopStick = [this] { stick_.stick.position.z = STICK_DEPTH_AT_HIT; };
  hooks.cueBallPosition = [this] { return balls_.CueBall().ball.position; };
  hooks.placeCueBall = [this](const Vector3& p) {
    Ball& cue = balls_.CueBall();
    cue.ball.position = cue.initialPositionBF = cue.lastInitialPositionBF = p;
    cue_.cueParent.position = p;
  };
  hooks.enableCueStick = [this](bool shown) { stickVisible_ = shown; };
  hooks.localCueMaterialId = [] { return CueStatsManager::Instance().CurrentCueMaterialId(); };
}

uint64_t TableScene::TableDigest() const {
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](uint32_t v) {
    for (int i = 0; i < 4; ++i) h = (h ^ ((v >> (8 * i)) & 0xffu)) * 1099511628211ull;
  };
  for (const Ball& b : balls_.balls) {
    mix(static_cast<uint32_t>(ToInt(b.id)));
    mix(b.pocketed ? 1u : 0u);
    if (b.pocketed) continue;
    const Vector3 p = b.Position();
    for (float f : {p.x, p.y, p.z}) mix(std::bit_cast<uint32_t>(f));
  }
  return h;
}

void TableScene::AutoplayOnline(CallbackList<>& turnBegins) {
  if (!autoplayer_ || onlineTurns_) return;
  autoplayStarted_ = true;  // the online turn begins start it, not the scene's first frame
  auto seat = std::make_unique<OnlineAutoSeat>(gm_);
  OnlineAutoSeat* raw = seat.get();
  AIInputDeps deps;
  deps.balls = &balls_.balls;
  deps.cueParent = &cue_.cueParent;
  deps.passage = TableLayout::Default().PocketTargets();
  deps.rayManager = &aiGuide_;
  deps.clock = Engine::clock;
  deps.random = random_.get();
  deps.match = raw;
  autoplayer_.reset();
  autoSeat_ = std::move(seat);
  autoplayer_ = std::make_unique<AIInput>(deps);
  onlineTurns_ = &turnBegins;
  onlineTurnsHandle_ = turnBegins.Subscribe([this, raw] { raw->turnBegins.Raise(gm_.CurrentTurn()); });
}

void TableScene::AutoplayPocketCall() {
  if (!onlineTurns_ || gm_.isGameover) return;
  if (gm_.call8BallPot && gm_.CurrentTurn() == gm_.LocalPlayer()) {
    const Vector3 eight = balls_[BallId::Ball8].Position();
    size_t best = 0;
    for (size_t i = 1; i < balls_.pockets.pockets.size(); ++i)
      if ((balls_.pockets.pockets[i].hole - eight).Magnitude() < (balls_.pockets.pockets[best].hole - eight).Magnitude())
        best = i;
    stick_.selectedPocketMarker = static_cast<int>(best);
    gm_.SetSelectedPocket(static_cast<int>(best));
    autoPocketCalled_ = true;
  } else if (autoPocketCalled_ && !GameInput::Inactive) {
    autoPocketCalled_ = false;
    static_cast<OnlineAutoSeat*>(autoSeat_.get())->turnBegins.Raise(gm_.CurrentTurn());
  }
}

void TableScene::SetUpTutorialTable() {
  // The cue ball and the blue 2 only, lined up so that a straight stroke cuts the 2 into the far
  // corner pocket; the cue ball is not placed by hand.
  GameInput::MoveCueBall = false;
  for (Ball& b : balls_.balls) {
    if (b.id == BallId::CueBall || b.id == BallId::Ball2) continue;
    b.pocketed = true;
    b.potComplete = true;
    b.ball.visible = false;
  }
  const float y = TableLayout::Default().ballHeight;
  auto put = [&](BallId id, float x, float z) {
    Ball& b = balls_[id];
    b.ball.position = b.initialPositionBF = b.lastInitialPositionBF = b.ballOriginalPosition = {x, y, z};
  };
  // The 2 stands before the far corner pocket at +x with the cue ball straight behind it on the
  // line to the pocket's target; the tutorial's straight cue (0 degrees) points along that line.
  const Vector3 target = TableLayout::Default().PocketTargets()[3];
  const Vector3 blue{0.28f, y, 0.62f};
  Vector3 d = target - blue;
  d.y = 0.0f;
  d = d / d.Magnitude();
  put(BallId::Ball2, blue.x, blue.z);
  put(BallId::CueBall, blue.x - d.x * 0.55f, blue.z - d.z * 0.55f);
  tutorialYaw_ = YawOf(d);
  cue_.cueParent.position = balls_.CueBall().ball.position;
  cue_.SetAimDirection(DirectionOfYaw(tutorialYaw_));
  slider_.interactable = true;
}

void TableScene::SetLayout(float w, float h) {
  sdl::TopDownCamera camera;
  camera.SetScreen(w, h);
  SetLayout(camera);
}

void TableScene::SetLayout(const sdl::TopDownCamera& camera) {
  const float w = camera.ScreenWidth(), h = camera.ScreenHeight();
  if (w == screenW_ && h == screenH_ && camera.OrthoSize() == orthoSize_ && camera.CentreZ() == centreZ_) return;
  screenW_ = w;
  screenH_ = h;
  orthoSize_ = camera.OrthoSize();
  centreZ_ = camera.CentreZ();
  layout_ = HudLayout(camera);
  slider_.slidingAreaHeight = layout_.sliderHeight;
  slider_.dragLength = h * 934.0f / 1600.0f;
  // The slider's press area in the pointer's space (origin bottom-left).
  slider_.area = {layout_.sliderX - 12.0f, h - layout_.sliderTop - layout_.sliderHeight, layout_.sliderWidth + 24.0f,
                  layout_.sliderHeight};
  // The pull runs below the sliding area; leaving this wider band at the left cancels it.
  sliderBounds_.area = {0.0f, 0.0f, layout_.sliderX + layout_.sliderWidth + w * 0.12f, h};
}

void TableScene::FixedStep() {
  world_.FixedStep({GameInput::MoveCueBall});
  PlayTableSounds();
}

void TableScene::PlayTableSounds() {
  world_.Sounds().Drain([](const TableSoundEvent& e) { PlaySound(e.id, e.volume); });
}

void TableScene::Update(const IPointer& pointer, const sdl::TopDownCamera& camera, HUDScreenController* hud, bool paused) {
  SetLayout(camera);
  const float screenH = camera.ScreenHeight();
  if (hud) {
    // The knob's centre moves within the travel radius, so the whole knob stays on the ball.
    hud->Spin().SetLayout({layout_.spinSelector.x, screenH - layout_.spinSelector.y}, layout_.spinKnobTravel,
                          {layout_.spinButton.x, screenH - layout_.spinButton.y}, layout_.spinButtonRadius * 0.7f);
  }
  if (!paused) {
    sliderBounds_.Update(pointer);
    if (pointer.Pressed() && slider_.area.Contains(pointer.Position()) && onSliderTouched) onSliderTouched();
    slider_.Update(pointer);
    if (hud && pointer.Pressed() && hud->View().spinButtonInteractable) {
      const Vector2 p = pointer.Position();
      const float dx = p.x - layout_.spinButton.x, dy = (screenH - p.y) - layout_.spinButton.y;
      if (dx * dx + dy * dy <= layout_.spinButtonRadius * layout_.spinButtonRadius) hud->OnBtnSpinPressed();
    }
  }
  stick_.Update();
  // The guide follows turns of the cue; the pivot can also move without a turn (placed on the cue
  // ball after the scene starts), and then the guide must be worked out again for the new place.
  if (!(cue_.cueParent.position == lastPivot_)) {
    lastPivot_ = cue_.cueParent.position;
    RayManager::ForceRecompute();
  }
  guide_.Update();
  if (computer_) computer_->Update();
  AutoplayPocketCall();
  if (autoplayer_) {
    // The person breaks: the computer seated at PlayerOne takes the first turn once the match
    // page has started it.
    if (!autoplayStarted_ && gm_.CurrentTurn() == Players::PlayerOne) {
      autoplayStarted_ = true;
      autoplayer_->OnTurnEnd(Players::PlayerTwo);
    }
    autoplayer_->Update();
  }
  // A stroke released in this frame asked for its sound.
  PlayTableSounds();
}

void TableScene::Draw(sdl::TableRenderer& table, const sdl::TopDownCamera& camera, float dt, bool showObjects) {
  sdl::TableRenderer::Frame f;
  f.balls = showObjects ? &balls_ : nullptr;
  f.dt = dt;
  // While the cue ball is held the stick and the guide stay hidden.
  const bool aiming = showObjects && !cue_.resetDue && !gm_.isGameover;
  const bool held = stick_.validCueBallMove;
  f.cue.visible = aiming && stickVisible_ && !held;
  f.cue.pivot = cue_.cueParent.position;
  f.cue.yawDeg = YawOf(cue_.AimDirection());
  f.cue.offset = stick_.StickOffset();
  f.cue.opacity = guide_.stickColour.a;
  const CueLook& look = CUE_LOOKS[static_cast<size_t>(cueProps_.CurrentLook()) % std::size(CUE_LOOKS)];
  f.cue.shaft = look.shaft;
  f.cue.butt = look.butt;
  f.cue.accent = look.accent;
  // Until the guide has been worked out once (the scene's first frames) it has nothing to show.
  const bool guideReady = !(guide_.lineRenderer1[0] == guide_.lineRenderer1[1]);
  f.guide.visible = aiming && guideVisible_ && guide_.linesVisible && !held && guideReady;
  f.guide.ghostBall = guide_.virtualBall.position;
  f.guide.line1 = guide_.lineRenderer1;
  f.guide.line2 = guide_.lineRenderer2;
  f.guide.red = guide_.ringLook == RingLook::Red;
  f.guide.grey = guide_.lineColour.a < 0.99f;
  f.guide.radius = balls_.CueBall().radius;
  f.ballInHand = aiming && GameInput::MoveCueBall;
  f.cueBallHeld = stick_.validCueBallMove;
  f.pocketCall.visible = aiming && gm_.call8BallPot;
  f.pocketCall.selected = stick_.selectedPocketMarker;
  for (size_t i = 0; i < f.pocketHoles.size() && i < balls_.pockets.pockets.size(); ++i)
    f.pocketHoles[i] = balls_.pockets.pockets[i].hole;
  table.Draw(camera, f);
}

}  // namespace orv::app
