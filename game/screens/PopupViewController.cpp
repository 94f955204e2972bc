/*
 * Tracks the one open popup and the pause popup's slide, which a scheduler tween takes from 1 to
 * 0.
 */
#include "game/screens/PopupViewController.h"

#include "game/audio/AudioController.h"
#include "game/core/Easing.h"

namespace orv {

void PopupViewController::EnablePopupOfType(PopupType type) {
  // A pause slide still running would otherwise finish by closing the popup opened here.
  scheduler_.Cancel(slide_);
  current_ = type;
  slideValue_ = 1.0f;
}

void PopupViewController::OnPopupButtonBack() {
  AudioController::PlayUISFX(2);
  if (current_ == PopupType::PauseScreen) {
    // Pressing back again during the slide must not start a second tween.
    if (scheduler_.IsPending(slide_)) return;
    slide_ = scheduler_.Tween(
        PAUSE_SLIDE_SECONDS, [this](float t) { slideValue_ = 1.0f - Easing::InOutQuad(t); },
        [this] {
          current_ = PopupType::None;
          slideValue_ = 1.0f;
        });
    return;
  }
  current_ = PopupType::None;
}

void PopupViewController::ResetPopups() {
  switch (current_) {
    case PopupType::EmojiPanel:
    case PopupType::PauseScreen:
    case PopupType::CueSticks:
    case PopupType::NewsScreen:
    case PopupType::PlayerStats:
    case PopupType::RewardScreen:
      scheduler_.Cancel(slide_);
      current_ = PopupType::None;
      slideValue_ = 1.0f;
      break;
    // Types not listed above stay open.
    default:
      break;
  }
}

}  // namespace orv
