/*
 * Runs one match: it builds the table, cue, guide, HUD and any computer players around the shared
 * GameManager and links them through callbacks. After Start, FixedStep advances the physics,
 * Update feeds the pointer to the controls and players, and Draw and DrawUi show the result on the
 * canvas and in ImGui. The pause page, results page and wish to go home are flags or objects kept
 * here, set by HUD hooks and buttons and looked at in the next calls. Layout and drawing count y
 * from the top, while the pointer counts it from the bottom, so the scene converts between them.
 */
#include "apps/orvanel/MatchScene.h"

#include <imgui.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "game/core/GameInput.h"
#include "game/core/Quaternion.h"
#include "game/economy/CueStatsManager.h"
#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/shot/CurrentCueValues.h"
#include "game/table/CollisionDetection.h"
#include "game/table/TableLayout.h"
#include "host/sdl/TextLog.h"
#include "host/sdl/Ui.h"

namespace orv::app {

// The guide gets resetDue and the cue's aim as lambdas, so it reads the current values when it
// asks and not those at construction.
MatchScene::MatchScene(const Setup& setup, Scheduler& scheduler, float screenW, float screenH)
    : setup_(setup),
      scheduler_(scheduler),
      gm_(*GameManager::Instance()),
      balls_(TableLayout::Default(), &gm_),
      cue_(balls_, gm_, [] { return CurrentCueValues(); }),
      stickMatch_(gm_),
      stick_(cue_.cueParent, balls_, stickMatch_, nullptr, Engine::clock, Engine::pointer, Engine::camera),
      slider_(screenW, screenH, false),
      sliderBounds_(ScreenRect{}),
      guideContext_(gm_, [this] { return cue_.resetDue; }, [] { return CueStatsManager::Instance().CurrentCueAim(); }),
      guide_(balls_, cue_.cueParent, guideContext_),
      hand_(balls_.CueBall()),
      banners_(scheduler),
      display_(gm_),
      aiMatch_(gm_),
      aiGuide_(guide_),
      layout_(screenW, screenH) {
  // GameInput is static and would otherwise carry input from an earlier match into this one.
  GameInput::Reset();
  GameInput::spin = {};
  gm_.GameMode = setup.mode;
  gm_.AIEnabled = setup.vsComputer;
  gm_.isTutorialOn = setup.tutorial;
  cue_.SetView(this);
  stick_.OnShotRelease.Subscribe([this](float power) { cue_.OnShotRelease(power); });
  stick_.onMoveCueBall = [this](bool enable) { cue_.OnMoveCueBall(enable); };
  stick_.CueSensetivity = GameConfig::Instance().CueSensetivity();
  hand_.Subscribe(gm_.OnMoveCueBallByHand, gm_.OnDisableMoveCueBallByHand);

  HudHooks hooks;
  hooks.resetAimGuide = [] { RayManager::ForceRecompute(); };
  // The slider is reset on enabling and on disabling alike, so no half-finished pull survives a
  // change of turn.
  hooks.setPowerSlider = [this](bool enable) {
    slider_.interactable = enable;
    slider_.ResetForceSlider();
  };
  hooks.openPausePage = [this] { pauseOpen_ = true; };
  hooks.openResults = [this](Players winner, double seconds) { OpenResults(winner, seconds); };
  // The HUD must exist before the wiring, which is given a reference to it; the destructor takes
  // them down the other way round.
  hud_ = std::make_unique<HUDScreenController>(scheduler_, display_, banners_, hooks);
  wiring_ = std::make_unique<MatchDisplayWiring>(gm_, *hud_);
  hud_->SetLocalPlayer({setup.name1, 1, ""});
  hud_->SetOpponent({setup.name2, 1, ""});

  random_ = std::make_unique<SeededRandom>(static_cast<uint64_t>(std::time(nullptr)));
  AIInputDeps deps;
  deps.balls = &balls_.balls;
  deps.cueParent = &cue_.cueParent;
  deps.passage = TableLayout::Default().PocketTargets();
  deps.match = &aiMatch_;
  deps.rayManager = &aiGuide_;
  deps.clock = Engine::clock;
  deps.random = random_.get();
  // deps.match is changed for the autoplayer only after computer_ has been built, so the opponent
  // is created with aiMatch_ and the autoplayer with its own seat. Both are given the same random
  // source, which must outlive them.
  if (setup.vsComputer) computer_ = std::make_unique<AIInput>(deps);
  if (setup.autoplay) {
    autoSeat_ = std::make_unique<AISeat>(aiMatch_, Players::PlayerOne);
    deps.match = autoSeat_.get();
    autoplayer_ = std::make_unique<AIInput>(deps);
  }
  // Layout reaches into hud_ to place the spin selector, so it can't run before the HUD has been
  // created.
  Layout(screenW, screenH);
}

// The returned subscriptions are kept so that the destructor can remove them. The second callback
// is wrapped because the event passes a player that shotEnded does not take.
void MatchScene::SetTutorialHooks(std::function<void()> ballDropped, std::function<void()> shotEnded) {
  tutorialDrop_ = gm_.OnTutorialComplete.Subscribe(std::move(ballDropped));
  tutorialShot_ = gm_.OnTurnEndAction.Subscribe([fn = std::move(shotEnded)](Players) { fn(); });
}

// Does nothing on the results page or in the tutorial. Closing clears both flags here, while
// opening goes through the HUD, whose openPausePage hook sets pauseOpen_.
void MatchScene::TogglePause() {
  if (results_ || setup_.tutorial) return;
  if (pauseOpen_) {
    pauseOpen_ = false;
    gm_.isPaused = false;
  } else {
    hud_->OnBtnPausePressed();
  }
}

// The GameManager is shared and not owned by the scene, so the tutorial callbacks are taken off it
// first. The players go next, then the results, then the wiring before the HUD it refers to.
// Dispose comes after all of these.
MatchScene::~MatchScene() {
  gm_.OnTutorialComplete.Unsubscribe(tutorialDrop_);
  gm_.OnTurnEndAction.Unsubscribe(tutorialShot_);
  computer_.reset();
  autoplayer_.reset();
  results_.reset();
  wiring_.reset();
  hud_.reset();
  gm_.Dispose();
  GameInput::Reset();
}

void MatchScene::Layout(float w, float h) {
  // Update calls this each frame, so an unchanged size returns at once and the work below is done
  // only after a resize.
  if (w == screenW_ && h == screenH_) return;
  screenW_ = w;
  screenH_ = h;
  layout_ = HudLayout(w, h);
  slider_.slidingAreaHeight = layout_.sliderHeight;
  // The pull length follows the window's height and not the drawn track: a window 800 high gives
  // 467.
  slider_.dragLength = h * 934.0f / 1600.0f;
  // The slider's press area in the pointer's space (origin bottom-left).
  slider_.area = {layout_.sliderX - 12.0f, h - layout_.sliderTop - layout_.sliderHeight, layout_.sliderWidth + 24.0f,
                  layout_.sliderHeight};
  // Pulling may run below the sliding area; leaving this wider band cancels the pull.
  sliderBounds_.area = {0.0f, 0.0f, layout_.sliderX + layout_.sliderWidth + w * 0.12f, h};
  // Centres are flipped to the pointer's space: with a height of 900, a y of 200 from the top
  // becomes 700. The factor 0.7 is the one DrawSpinButton uses for its dot, so both agree on how
  // far the spin point can move.
  hud_->Spin().SetLayout({layout_.spinSelector.x, h - layout_.spinSelector.y}, layout_.spinSelectorRadius,
                         {layout_.spinButton.x, h - layout_.spinButton.y}, layout_.spinButtonRadius * 0.7f);
}

void MatchScene::Start(double now) {
  gm_.Init();
  gm_.SetNames(setup_.name1, setup_.name2);
  hud_->SetGameStartAt(now);
  if (setup_.tutorial) {
    // The tutorial table: the cue ball and the blue 2 lined up with the far corner pocket; nothing
    // else is on the table and the cue ball cannot be moved by hand.
    gm_.isTutorialOn = true;
    GameInput::MoveCueBall = false;
    // The unused balls are marked as fully potted as well as hidden, so they are out of play and
    // not just out of sight.
    for (Ball& b : balls_.balls) {
      if (b.id == BallId::CueBall || b.id == BallId::Ball2) continue;
      b.pocketed = true;
      b.potComplete = true;
      b.ball.visible = false;
    }
    const float y = TableLayout::Default().ballHeight;
    auto put = [&](BallId id, float x, float z) {
      Ball& b = balls_[id];
      // All the stored positions get the new spot together, so none of them still holds the ball's
      // place from the normal rack.
      b.ball.position = b.initialPositionBF = b.lastInitialPositionBF = b.ballOriginalPosition = {x, y, z};
    };
    put(BallId::Ball2, 0.45f, 0.6f);
    put(BallId::CueBall, 0.4368f, -0.2f);
    // The cue's pivot is moved after the cue ball has been placed, or it would stay at the old
    // spot. The aim runs straight along z; the 2 lies 0.8 ahead and 0.0132 to the side, so the
    // shot is a very thin angle off full.
    cue_.cueParent.position = balls_.CueBall().ball.position;
    cue_.SetAimDirection({0, 0, 1});
    // The return below skips hud_->Init and the turn start, so the slider is enabled here
    // directly.
    slider_.interactable = true;
    return;
  }
  hud_->Init();
  if (setup_.mode == GameModes::PassAndPlay) {
    gm_.OnTurnStart(Players::PlayerOne);
    hud_->EnableControls(true);
  }
  // The person breaks; with autoplay the computer seated at PlayerOne takes the break.
  if (autoplayer_) autoplayer_->OnTurnEnd(Players::PlayerTwo);
}

// The balls move first and the cue then works from their new positions. Once the results page has
// switched the table off, both stand still.
void MatchScene::FixedStep() {
  if (tableOff_) return;
  StepTable(balls_);
  cue_.FixedStep();
}

// The layout is refreshed first so that the hit tests use this frame's size. Pause and results
// hold back only the slider and the spin button here; the HUD, stick, guide and computer players
// are still updated. The players come after the guide because they get at it through aiGuide_.
void MatchScene::Update(const IPointer& pointer, float screenW, float screenH) {
  Layout(screenW, screenH);
  if (!pauseOpen_ && !results_) {
    sliderBounds_.Update(pointer);
    // Any press that starts in the slider's area is reported, even while the slider is not
    // interactable.
    if (pointer.Pressed() && slider_.area.Contains(pointer.Position()) && onSliderTouched) onSliderTouched();
    slider_.Update(pointer);
    if (pointer.Pressed() && hud_->View().spinButtonInteractable) {
      // Compares squared distances in top-left coordinates. With a radius of 40, a press 24 across
      // and 32 down gives 576 + 1024 = 1600 and still counts, as the edge is included.
      const Vector2 p = pointer.Position();
      const float dx = p.x - layout_.spinButton.x, dy = (screenH - p.y) - layout_.spinButton.y;
      if (dx * dx + dy * dy <= layout_.spinButtonRadius * layout_.spinButtonRadius) hud_->OnBtnSpinPressed();
    }
  }
  hud_->Update(&pointer);
  stick_.Update();
  guide_.Update();
  if (computer_) computer_->Update();
  if (autoplayer_) autoplayer_->Update();
}

void MatchScene::Draw(sdl::Canvas& canvas, sdl::TableRenderer& table, const sdl::TopDownCamera& camera, float dt,
                      bool showTable) {
  sdl::TableRenderer::Frame f;
  // A null pointer asks for a frame without balls, used when the table is off or the caller hides
  // it.
  f.balls = tableOff_ || !showTable ? nullptr : &balls_;
  f.dt = dt;
  // Cue, guide, ball in hand and pocket call all hang on this one condition, so they disappear
  // together when a shot awaits its reset or the game is over.
  const bool aiming = !tableOff_ && !cue_.resetDue && !gm_.isGameover;
  f.cue.visible = aiming && stickVisible_;
  f.cue.pivot = cue_.cueParent.position;
  f.cue.yawDeg = YawOf(cue_.AimDirection());
  f.cue.offset = stick_.StickOffset();
  f.cue.opacity = guide_.stickColour.a;
  f.guide.visible = aiming && guideVisible_ && guide_.linesVisible;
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
  table.Draw(camera, f);
  if (tableOff_) return;

  HudRenderer hud(canvas);
  if (setup_.tutorial) {
    // powerHint_ holds for one Draw only, as it is set back to -1 below; whoever shows the hint
    // must set it before each frame. A pull or a slider value other than zero replaces the hint
    // with the real slider.
    if (powerHint_ >= 0.0f && !GameInput::Pulled && slider_.Value() == 0.0f) {
      hud.DrawSlider(layout_, powerHint_, true);  // the hint runs the bar up until it is touched
    } else if (powerHint_ >= 0.0f || GameInput::Pulled) {
      hud.DrawSlider(layout_, slider_.Value(), true);
    }
    powerHint_ = -1.0f;
    return;
  }
  const HudView& v = hud_->View();
  // A panel's grey state doubles as the sign that it is not that player's turn.
  hud.DrawPanel(layout_, hud_->LeftPanel().View(), true, !hud_->LeftPanel().View().isGray);
  hud.DrawPanel(layout_, hud_->RightPanel().View(), false, !hud_->RightPanel().View().isGray);
  if (v.stickControlsVisible) {
    hud.DrawSlider(layout_, slider_.Value(), slider_.interactable);
    hud.DrawSpinButton(layout_, GameInput::spin, v.spinButtonInteractable);
  }
  if (v.callPotTextVisible) hud.DrawCentreText(layout_, "Select a pocket for the 8 ball", layout_.height * 0.85f, 22);
  // The selector dims the panels and controls drawn so far, while the banners that follow stay
  // bright on top of it.
  hud.DrawSpinSelector(layout_, hud_->Spin().View());
  if (banners_.IsShowing()) hud.DrawBanner(layout_, banners_.Current());
  hud.DrawMatchOver(layout_, hud_->MatchOverBanner());
}

// The hooks only set flags: FixedStep and Draw notice tableOff_ later, and the table stays on
// until the controller calls switchTableOff. The local player is PlayerOne here, so a win for
// PlayerTwo is shown as a loss.
void MatchScene::OpenResults(Players winner, double seconds) {
  GameOverHooks hooks;
  hooks.switchTableOff = [this] { tableOff_ = true; };
  hooks.loadHome = [this] { wantsHome_ = true; };
  results_ = std::make_unique<GameOverController>(scheduler_, display_, banners_, nullptr, nullptr, hooks);
  results_->SetPlayers(Players::PlayerOne, {setup_.name1, 1, ""}, {setup_.name2, 1, ""});
  results_->SetPostMatchData(winner);
  results_->SetGameplayTime(seconds);
  std::printf("orvanel: results page shown, winner %s\n", gm_.DisplayName(winner).c_str());
  std::fflush(stdout);
}

void MatchScene::DrawUi() {
  ImGuiIO& io = ImGui::GetIO();
  const ImGuiWindowFlags fixed = ImGuiWindowFlags_NoDecoration | ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoSavedSettings;
  if (!results_) {
    // Half of the button's width of 90 is taken off to centre it.
    ImGui::SetNextWindowPos(ImVec2(io.DisplaySize.x * 0.5f - 45.0f, 8.0f));
    ImGui::SetNextWindowBgAlpha(0.0f);
    ImGui::Begin("##pausebutton", nullptr, fixed | ImGuiWindowFlags_AlwaysAutoResize);
    if (sdl::ui::Button("II##pause", 90, 40)) hud_->OnBtnPausePressed();
    ImGui::End();
  }
  if (pauseOpen_ && !results_) {
    const ImVec2 size(420, 290);
    ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - size.x) * 0.5f, (io.DisplaySize.y - size.y) * 0.5f));
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##pause", nullptr, fixed);
    sdl::ui::CentredText("PAUSED");
    ImGui::Separator();
    float music = GameConfig::Instance().MusicVolume(), sfx = GameConfig::Instance().SFXVolume();
    if (sdl::ui::Slider("Music##music", music)) GameConfig::Instance().SetMusicVolume(music);
    if (sdl::ui::Slider("Sound##sfx", sfx)) GameConfig::Instance().SetSFXVolume(sfx);
    sdl::ui::Text("Aiming sensitivity");
    const char* names[3] = {"Fast", "Medium", "Slow"};
    for (int i = 1; i <= 3; ++i) {
      if (i > 1) ImGui::SameLine();
      sdl::VisibleTexts().Record(names[i - 1]);
      // The setting runs from 1 to 3, one ahead of the name's index. It is written to the stick as
      // well because the stick was given its value at construction and would not see the change in
      // GameConfig.
      if (ImGui::RadioButton(names[i - 1], GameConfig::Instance().CueSensetivity() == i)) {
        GameConfig::Instance().SetCueSensetivity(i);
        stick_.CueSensetivity = i;
      }
    }
    ImGui::Spacing();
    if (sdl::ui::Button("Resume##resume", 180, 48)) {
      pauseOpen_ = false;
      gm_.isPaused = false;
    }
    ImGui::SameLine();
    if (sdl::ui::Button("Leave##leave", 180, 48)) {
      pauseOpen_ = false;
      gm_.isPaused = false;
      // Only an online game still in progress is conceded, to PlayerTwo. In other modes, or after
      // the game has ended, leaving goes straight home.
      if (setup_.mode == GameModes::PlayOnline && !gm_.isGameover) {
        // Leaving a match against the computer concedes it.
        gm_.isGameover = true;
        OpenResults(Players::PlayerTwo, 0.0);
      } else {
        wantsHome_ = true;
      }
    }
    ImGui::End();
  }
  // Tested after the pause page, so a concession made there shows the results in the same frame.
  if (results_) {
    const GameOverView& v = results_->View();
    const ImVec2 size(560, 420);
    ImGui::SetNextWindowPos(ImVec2((io.DisplaySize.x - size.x) * 0.5f, (io.DisplaySize.y - size.y) * 0.5f));
    ImGui::SetNextWindowSize(size);
    ImGui::Begin("##results", nullptr, fixed);
    sdl::ui::CentredText("MATCH OVER");
    ImGui::Separator();
    for (const ResultSlot* s : {&v.slot1, &v.slot2}) {
      const std::string line = s->name + (s->levelVisible && !s->levelText.empty() ? "  " + s->levelText : "");
      if (s->winner)
        sdl::ui::TextColoured(line + "   WINNER", 1.0f, 0.85f, 0.3f);
      else
        sdl::ui::Text(line);
      if (s->coinsVisible && !s->coinsText.empty()) sdl::ui::Text("   Coins: " + s->coinsText);
    }
    if (v.potVisible) sdl::ui::Text("Pot: " + v.PrizeChips);
    if (v.xpVisible) sdl::ui::Text(v.xpText);
    // The level-up notice comes first; a new league waits until that notice is no longer visible.
    if (v.levelUpPopupVisible) {
      sdl::ui::TextColoured("LEVEL UP! " + v.levelUpText, 0.4f, 1.0f, 0.5f);
      if (sdl::ui::Button("OK##levelup", 120, 40)) results_->BtnOkPopup();
    } else if (v.leagueUpPopupVisible) {
      sdl::ui::TextColoured("NEW LEAGUE: " + v.leagueUpText, 0.4f, 1.0f, 0.5f);
      if (sdl::ui::Button("OK##league", 120, 40)) results_->BtnOkLeaguePopup();
    }
    ImGui::Spacing();
    // The button is drawn only while continueVisible is set, because the condition stops before
    // calling it otherwise.
    if (v.continueVisible && sdl::ui::Button("Continue##home", 200, 48)) results_->BtnLoadHome();
    ImGui::End();
  }
}

}  // namespace orv::app
