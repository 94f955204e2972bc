#pragma once
#include <memory>
#include <string>

#include "apps/orvanel/HudLayout.h"
#include "game/ai/AIInput.h"
#include "game/ai/AIMatchLinks.h"
#include "game/ai/AIOpponent.h"
#include "game/ai/AISeat.h"
#include "game/core/Quaternion.h"
#include "game/core/Random.h"
#include "game/match/GameManager.h"
#include "game/online/TandemConnection.h"
#include "game/screens/HUDScreenController.h"
#include "game/shot/CueController.h"
#include "game/shot/ForceSlider.h"
#include "game/shot/HandSprite.h"
#include "game/match/MatchBindings.h"
#include "game/shot/RayManager.h"
#include "game/shot/StickBehaviour.h"
#include "game/shot/TableWorld.h"
#include "host/sdl/TableRenderer.h"

namespace orv::app {

// The objects of one table scene ("GamePlay", "GamePlayMultiplayer" or "Tutorial"): the balls,
// the stroke component, the cue stick with its power slider, the aim guide, the hand marker and
// the computer players. Built when the scene loads, dropped when the menus come back.
class TableScene final : private IShotView {
 public:
  // autoplay: the computer also plays PlayerOne's turns.
  // screen hears of each stroke (may be null).
  // computer: the computer opponent's connectivity check and status line (its clock and seed are
  // the scene's own); used only in computer matches.
  // stickNetwork: online against a person, where ball in hand is reported (may be null).
  TableScene(const std::string& sceneName, GameManager& gm, float screenW, float screenH, bool autoplay,
             IShotScreen* screen, const AIOpponent::Services& computer = {}, IStickNetwork* stickNetwork = nullptr);
  ~TableScene() override;
  TableScene(const TableScene&) = delete;
  TableScene& operator=(const TableScene&) = delete;

  // One fixed step of the table in the fixed order, then its sounds are played.
  void FixedStep();
  // Per frame, before the match page: the slider, the spin button, the stick, the guide, the
  // computer. hud is the match page (null in the tutorial); controlsOn whether the page shows them.
  // The match page's layout follows the camera's screen and framing.
  void Update(const IPointer& pointer, const sdl::TopDownCamera& camera, HUDScreenController* hud, bool paused);
  // The table with the stick and the guide; showObjects false draws the empty table.
  void Draw(sdl::TableRenderer& table, const sdl::TopDownCamera& camera, float dt, bool showObjects);

  bool IsTutorial() const { return tutorial_; }
  const HudLayout& Layout() const { return layout_; }
  ForceSlider& Slider() { return slider_; }
  RayManager& Guide() { return guide_; }
  CueController& Cue() { return cue_; }
  // A digest of where the balls rest (ids, pocketed, position bits): equal on two devices that
  // hold the same table.
  uint64_t TableDigest() const;
  // The tutorial's cue angle in degrees, 0 pointing at the blue ball.
  void SetTutorialCueAngle(float degrees) { cue_.SetAimDirection(DirectionOfYaw(tutorialYaw_ + degrees)); }
  // Online against a person: this table's cue and cue ball as the connection streams them, and
  // the opponent's as it receives them.
  void ConnectStick(StickHooks& hooks);
  // Online with autoplay: the computer plays this device's seat, starting at each online turn
  // begin (turnBegins) while the match page has the controls on.
  void AutoplayOnline(CallbackList<>& turnBegins);
  // The tutorial touched its power bar.
  std::function<void()> onSliderTouched;

 private:
  void SetStickVisible(bool visible) override { stickVisible_ = visible; }
  void SetGuideVisible(bool visible) override { guideVisible_ = visible; }
  void ForceGuideRecompute() override { RayManager::ForceRecompute(); }
  void SetLayout(float w, float h);
  void SetLayout(const sdl::TopDownCamera& camera);
  void SetUpTutorialTable();
  // Online autoplay at the 8 in a room that calls the pocket: the pocket nearest the 8 is called,
  // and the computer's turn starts when the match page turns the controls on again.
  void AutoplayPocketCall();
  // Plays the sounds the table asked for since the last call.
  void PlayTableSounds();

  GameManager& gm_;
  bool tutorial_;
  TableWorld world_;
  BallManager& balls_;
  CueController& cue_;
  MatchCueLookSource cueLookSource_;
  CueStickProps cueProps_;  // which cue look the stick shows this turn
  StickBehaviour stick_;
  ForceSlider slider_;
  SliderBounds sliderBounds_;
  GameManagerGuideContext guideContext_;
  RayManager guide_;
  HandSprite hand_;
  GameManagerForAI aiMatch_;
  RayManagerForAI aiGuide_;
  std::unique_ptr<IAIMatch> autoSeat_;
  CallbackList<>* onlineTurns_ = nullptr;
  CallbackList<>::Handle onlineTurnsHandle_ = 0;
  bool autoPocketCalled_ = false;  // autoplay called the 8's pocket; its turn starts once the controls are on
  std::unique_ptr<IRandom> random_;
  std::unique_ptr<AIOpponent> computer_;
  std::unique_ptr<AIInput> autoplayer_;
  bool autoplayStarted_ = false;
  HudLayout layout_;
  bool stickVisible_ = true, guideVisible_ = true;
  float screenW_ = 0, screenH_ = 0, orthoSize_ = 0, centreZ_ = 0;
  float tutorialYaw_ = 0.0f;
  Vector3 lastPivot_{};  // where the cue's pivot stood when the guide was last worked out  // yaw of the line from the cue ball through the blue ball
};

}  // namespace orv::app
