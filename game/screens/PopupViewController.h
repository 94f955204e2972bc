#pragma once
#include "game/core/Scheduler.h"
#include "game/screens/ScreenTypes.h"

namespace orv {

// The popups of the menus and the match: one open at a time. The window draws Current() and, for
// the pause popup, slides it by Slide() (1 in place .. 0 gone).
class PopupViewController {
 public:
  static constexpr float PAUSE_SLIDE_SECONDS = 0.5f;

  explicit PopupViewController(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~PopupViewController() { scheduler_.Cancel(slide_); }
  PopupViewController(const PopupViewController&) = delete;
  PopupViewController& operator=(const PopupViewController&) = delete;

  // Opens a popup, closing the current one first.
  void EnablePopupOfType(PopupType type);
  // The back button: the pause popup slides away over 0.5 s, any other closes at once.
  void OnPopupButtonBack();
  // Closes the emoji, pause, cue, news, profile and reward popups.
  void ResetPopups();

  PopupType Current() const { return current_; }
  float Slide() const { return slideValue_; }

 private:
  Scheduler& scheduler_;
  PopupType current_ = PopupType::None;
  float slideValue_ = 1.0f;
  Scheduler::Handle slide_ = 0;
};

}  // namespace orv
