#pragma once
#include <memory>
#include <optional>
#include <string>

#include "apps/orvanel/HudLayout.h"
#include "apps/orvanel/HudRenderer.h"
#include "game/ai/AIInput.h"
#include "game/ai/AIMatchLinks.h"
#include "game/ai/AISeat.h"
#include "game/core/Random.h"
#include "game/core/Scheduler.h"
#include "game/match/GameManager.h"
#include "game/match/GameManagerDisplay.h"
#include "game/match/GameOverController.h"
#include "game/match/HUDScreenController.h"
#include "game/screens/NotificationQueue.h"
#include "game/shot/CueController.h"
#include "game/shot/ForceSlider.h"
#include "game/shot/HandSprite.h"
#include "game/shot/MatchBindings.h"
#include "game/shot/RayManager.h"
#include "game/shot/StickBehaviour.h"
#include "game/table/BallManager.h"
#include "host/sdl/TableRenderer.h"

namespace orv::app {

// One match on the table: the balls, the stroke component, the cue stick and its power slider,
// the aim guide, the match page and, at the end, the results page. Lives for one match.
class MatchScene final : private IShotView {
 public:
  struct Setup {
    GameModes mode = GameModes::PassAndPlay;
    bool vsComputer = false;  // the computer plays PlayerTwo
    bool autoplay = false;    // the computer plays the person's turns too
    bool tutorial = false;    // the first-start tutorial: two balls, nothing judged
    std::string name1 = "Player 1", name2 = "Player 2";
  };

  MatchScene(const Setup& setup, Scheduler& scheduler, float screenW, float screenH);
  ~MatchScene() override;
  MatchScene(const MatchScene&) = delete;
  MatchScene& operator=(const MatchScene&) = delete;

  // The table scene has loaded: the page starts and the first turn begins.
  void Start(double now);
  void FixedStep();
  // Per frame: the controls, the stick, the guide, the computer, the page.
  void Update(const IPointer& pointer, float screenW, float screenH);
  // showTable false: the tutorial's table objects are still hidden.
  void Draw(sdl::Canvas& canvas, sdl::TableRenderer& table, const sdl::TopDownCamera& camera, float dt, bool showTable = true);
  // Draws the menus of the match: pause button and page, the results page.
  void DrawUi();

  // Tutorial: a ball dropped, and each tutorial shot ended.
  void SetTutorialHooks(std::function<void()> ballDropped, std::function<void()> shotEnded);
  // Tutorial: the power bar's hint value while the bar has not been touched (-1 none).
  void SetTutorialPowerHint(float value) { powerHint_ = value; }
  std::function<void()> onSliderTouched;
  // Opens or closes the pause page (the Escape key).
  void TogglePause();

  bool ResultsShown() const { return results_ != nullptr; }
  RayManager& Guide() { return guide_; }
  CueController& Cue() { return cue_; }
  bool WantsHome() const { return wantsHome_; }
  BallManager& Balls() { return balls_; }
  NotificationQueue& Banners() { return banners_; }
  GameManager& Match() { return gm_; }

 private:
  void SetStickVisible(bool visible) override { stickVisible_ = visible; }
  void SetGuideVisible(bool visible) override { guideVisible_ = visible; }
  void ForceGuideRecompute() override { RayManager::ForceRecompute(); }
  void OpenResults(Players winner, double seconds);
  void Layout(float w, float h);

  Setup setup_;
  Scheduler& scheduler_;
  GameManager& gm_;
  BallManager balls_;
  CueController cue_;
  GameManagerStickMatch stickMatch_;
  StickBehaviour stick_;
  ForceSlider slider_;
  SliderBounds sliderBounds_;
  GameManagerGuideContext guideContext_;
  RayManager guide_;
  HandSprite hand_;
  NotificationQueue banners_;
  GameManagerDisplay display_;
  std::unique_ptr<HUDScreenController> hud_;
  std::unique_ptr<MatchDisplayWiring> wiring_;
  std::unique_ptr<GameOverController> results_;
  // The computer: on PlayerTwo against the computer, on PlayerOne with --autoplay.
  GameManagerForAI aiMatch_;
  RayManagerForAI aiGuide_;
  std::unique_ptr<AISeat> autoSeat_;
  std::unique_ptr<IRandom> random_;
  std::unique_ptr<AIInput> computer_;
  std::unique_ptr<AIInput> autoplayer_;
  HudLayout layout_;
  bool stickVisible_ = true, guideVisible_ = true;
  bool pauseOpen_ = false;
  bool wantsHome_ = false;
  bool tableOff_ = false;
  float screenW_ = 0, screenH_ = 0;
  float powerHint_ = -1.0f;
  CallbackList<>::Handle tutorialDrop_ = 0;
  CallbackList<Players>::Handle tutorialShot_ = 0;
};

}  // namespace orv::app
