#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "game/core/Scheduler.h"
#include "game/screens/NotificationQueue.h"

namespace orv {

// What the window draws of the overlay in front of every scene.
struct OverlayView {
  bool loadingVisible = false;
  float loadingProgress = 0.0f;  // 0..1
  std::string quoteText;         // the loading screen's saying
  bool toastVisible = false;
  std::string toastText;
  bool toastAtTop = false;
  bool networkNoticeVisible = false;
  std::string networkNoticeText;  // the connection's status, e.g. "Reconnecting..."
};

// The overlay: the loading screen with its bar and a quote, the toasts, the network notice and the
// notification banners.
class OverlayManager {
 public:
  static constexpr float QUOTE_REFRESH_SECONDS = 5.0f;

  // quote draws the text of a random saying (may be empty).
  OverlayManager(Scheduler& scheduler, std::function<std::string()> quote = {});
  ~OverlayManager() { scheduler_.Cancel(toast_); }
  OverlayManager(const OverlayManager&) = delete;
  OverlayManager& operator=(const OverlayManager&) = delete;

  // Shows the loading screen; with newQuote a fresh saying when the last is over 5 s old.
  void ShowLoading(bool newQuote = true);
  void HideLoading() { view_.loadingVisible = false; }
  void SetLoadingProgress(float p) { view_.loadingProgress = p; }
  // A one-line message for one, two or three seconds.
  void Toast(const std::string& text, float seconds, bool atTop = false);
  // Shows the network notice with this text; an empty text hides it.
  void SetNetworkNotice(std::string_view text) {
    view_.networkNoticeText = std::string(text);
    view_.networkNoticeVisible = !text.empty();
  }

  NotificationQueue& Banners() { return banners_; }
  const NotificationQueue& Banners() const { return banners_; }
  const OverlayView& View() const { return view_; }

 private:
  Scheduler& scheduler_;
  std::function<std::string()> quote_;
  NotificationQueue banners_;
  OverlayView view_;
  double quoteAt_ = -1e9;
  Scheduler::Handle toast_ = 0;
};

}  // namespace orv
