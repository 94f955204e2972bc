#pragma once
#include <cstdint>
#include <string>

#include "game/platform/Http.h"
#include "game/platform/Picture.h"

namespace orv {

// One promotional banner (the events' winner banner): shown at most count times on this device,
// counted under "com.vantorel.bannerCount" followed by its id. Made afresh for each banner; its
// download stops when it is destroyed.
class BannerViewController {
 public:
  BannerViewController() = default;
  ~BannerViewController();
  BannerViewController(const BannerViewController&) = delete;
  BannerViewController& operator=(const BannerViewController&) = delete;

  // Downloads and shows the banner unless its count is reached or the voice-chat introduction
  // is open (that attempt does not count).
  void ShowBanner(const std::string& url, int32_t count, const std::string& bannerId, bool voiceIntroOpen = false);
  void HideBanner();

  bool Visible() const { return visible_; }
  const Picture& Banner() const { return picture_; }
  const std::string& CurrentBannerId() const { return currentBannerId_; }
  static int32_t DisplayCount(const std::string& bannerId);

 private:
  void OnDownloaded(const HttpResponse& r);

  std::string currentBannerId_;
  Picture picture_;
  bool visible_ = false;
  HttpRequestId pending_ = 0;
  bool downloading_ = false;
};

}  // namespace orv
