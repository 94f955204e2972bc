#pragma once
#include <functional>

#include "game/core/Scheduler.h"
#include "game/platform/Engine.h"

namespace orv {

class TutorialController;

// What the tutorial's steps read of and do to the table; every hook is optional.
struct TutorialTableHooks {
  std::function<bool()> ballPredicted;      // the aim guide predicts a ball
  std::function<bool()> cueStruck;          // the stroke component has struck
  std::function<void(float)> setCueAngle;   // turns the cue pivot about the vertical, degrees
  std::function<void(bool)> showTableObjects;
};

// Drives the tutorial's steps on the table each frame: the demonstration swing of the cue, the
// texts that follow the player's progress, the power bar hint, and completion when a ball drops.
class TutorialGameplay {
 public:
  static constexpr float SWING_SPEED = 10.0f;     // degrees per second of the demonstration
  static constexpr float SWING_PAUSE = 1.0f;      // seconds before each swing
  static constexpr float SWING_RESET_ANGLE = 17.9f;
  static constexpr float HINT_SPEED = 0.5f;       // power bar hint, per second
  static constexpr float COMPLETE_DELAY = 3.0f;   // after the ball drops
  static constexpr float MAIN_MENU_DELAY = 2.5f;

  TutorialGameplay(Scheduler& scheduler, TutorialController& page, TutorialTableHooks hooks = {});
  ~TutorialGameplay();
  TutorialGameplay(const TutorialGameplay&) = delete;
  TutorialGameplay& operator=(const TutorialGameplay&) = delete;

  // Per frame, with the frame's length in seconds and the pointer (may be null).
  void Update(float dt, const IPointer* pointer);
  // A ball dropped (the match controller's OnTutorialComplete).
  void OnTutorialComplete();
  // Back to the menus after 2.5 seconds.
  void GoToMainMenu();
  // The player touched the power bar: its hint stops.
  void OnPowerBarTouched() { powerBarTouched_ = true; }

  bool MoveTheCueCompleted() const { return moveTheCueCompleted_; }
  bool TutorialComplete() const { return tutorialComplete; }
  bool FingerHintVisible() const { return fingerHint_; }
  float SwingSpeed() const { return val; }

 private:
  void Swing(float dt);

  Scheduler& scheduler_;
  TutorialController& page_;
  TutorialTableHooks hooks_;
  bool moveTheCueCompleted_ = false;
  bool tutorialComplete = false;
  bool completing_ = false;
  bool fingerHint_ = true;
  bool objectsShown_ = false;
  bool powerBarTouched_ = false;
  float val = SWING_SPEED;
  float wait = SWING_PAUSE;
  float angle_ = 0.0f;
  Scheduler::Handle timer_ = 0;
};

}  // namespace orv
