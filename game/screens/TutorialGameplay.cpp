/*
 * Moves the tutorial along by polling the table each frame and writing texts and power bar state
 * to the page. Update waits for the begin step to pass, swings the cue until the player drags,
 * then chooses the aim or power text by whether a ball is predicted. OnTutorialComplete stops
 * these updates at once, while the end screen and the saved completion follow after
 * COMPLETE_DELAY.
 */
#include "game/screens/TutorialGameplay.h"

#include <cmath>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/screens/TutorialController.h"
#include "game/match/TutorialManager.h"

namespace orv {

TutorialGameplay::TutorialGameplay(Scheduler& scheduler, TutorialController& page, TutorialTableHooks hooks)
    : scheduler_(scheduler), page_(page), hooks_(std::move(hooks)) {}

TutorialGameplay::~TutorialGameplay() { scheduler_.Cancel(timer_); }

void TutorialGameplay::Swing(float dt) {
  if (wait > 0.0f) {
    wait -= dt;
    return;
  }
  // Adding 360 before fmod keeps a downward swing positive: -3 becomes 357.
  angle_ = std::fmod(angle_ + val * dt + 360.0f, 360.0f);
  // Outside the band from -10 to +18 degrees the swing turns back.
  if (angle_ > 18.0f && angle_ < 350.0f) {
    // At the high end val turns negative, the angle is put back inside the band and the swing
    // rests for SWING_PAUSE. At the low end val turns positive and the swing goes on without a
    // rest.
    val = -val;
    if (val < 0.0f) {
      angle_ = SWING_RESET_ANGLE;
      wait = SWING_PAUSE;
    }
  }
  if (hooks_.setCueAngle) hooks_.setCueAngle(angle_);
}

void TutorialGameplay::Update(float dt, const IPointer* pointer) {
  if (tutorialComplete || completing_) return;
  const TutorialType step = TutorialManager::currentTutorialType;
  if (step == TutorialType::BeginGame) {
    if (objectsShown_ && hooks_.showTableObjects) hooks_.showTableObjects(false);
    objectsShown_ = false;
    return;
  }
  if (!objectsShown_) {
    objectsShown_ = true;
    if (hooks_.showTableObjects) hooks_.showTableObjects(true);
  }
  if (!moveTheCueCompleted_) {
    // The first frame of a press does not count; holding into a later frame does, even without
    // movement.
    const bool dragged = pointer && pointer->Held() && !pointer->Pressed();
    if (!dragged) {
      Swing(dt);
      return;
    }
    moveTheCueCompleted_ = true;
    fingerHint_ = false;
    angle_ = 0.0f;
    if (hooks_.setCueAngle) hooks_.setCueAngle(0.0f);
    page_.SetText(TutorialController::AIM_TEXT);
  }
  const bool predicted = hooks_.ballPredicted && hooks_.ballPredicted();
  const bool struck = hooks_.cueStruck && hooks_.cueStruck();
  if (!predicted) {
    page_.SetText(TutorialController::AIM_TEXT);
    page_.ShowPowerBar(false);
  } else if (!struck) {
    page_.SetText(TutorialController::POWER_TEXT);
    page_.ShowPowerBar(true);
    if (!powerBarTouched_) {
      // At 0.5 per second the hint fills the bar in two seconds and then starts again from 0.
      float v = page_.View().powerBarValue + HINT_SPEED * dt;
      if (v >= 1.0f) v = 0.0f;
      page_.SetPowerBarValue(v);
    }
  }
}

void TutorialGameplay::OnTutorialComplete() {
  if (completing_ || tutorialComplete) return;
  // A further ball dropping during the delay must not schedule a second completion.
  completing_ = true;
  timer_ = scheduler_.After(COMPLETE_DELAY, [this] {
    tutorialComplete = true;
    page_.ShowPowerBar(false);
    if (hooks_.showTableObjects) hooks_.showTableObjects(false);
    page_.EnableEndScreen();
    // UIManager::OpenMenus tests only whether this key exists, so writing it is what stops the
    // tutorial from opening again.
    PersistentManager::SetInt(PersistentConstants::TutorialComplete, 1);
    PersistentManager::Save();
  });
}

void TutorialGameplay::GoToMainMenu() {
  scheduler_.After(MAIN_MENU_DELAY, [this] { page_.OnBtnMainMenu(); });
}

}  // namespace orv
