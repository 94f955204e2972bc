/*
 * Keeps the state of the overlay that the window draws, with toasts timed by the shared scheduler.
 */
#include "game/screens/OverlayManager.h"

namespace orv {

OverlayManager::OverlayManager(Scheduler& scheduler, std::function<std::string()> quote)
    : scheduler_(scheduler), quote_(std::move(quote)), banners_(scheduler) {}

void OverlayManager::ShowLoading(bool newQuote) {
  view_.loadingVisible = true;
  view_.loadingProgress = 0.0f;
  const double now = scheduler_.Clock().Now();
  // quoteAt_ starts at -1e9, so the first request is not held back by the refresh interval.
  if (newQuote && quote_ && now - quoteAt_ > QUOTE_REFRESH_SECONDS) {
    view_.quoteText = quote_();
    quoteAt_ = now;
  }
}

void OverlayManager::Toast(const std::string& text, float seconds, bool atTop) {
  // Otherwise an earlier toast's timer would hide this one early.
  scheduler_.Cancel(toast_);
  view_.toastVisible = true;
  view_.toastText = text;
  view_.toastAtTop = atTop;
  toast_ = scheduler_.After(seconds, [this] { view_.toastVisible = false; });
}

}  // namespace orv
