#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "game/platform/Ads.h"

namespace orv {

class MarqueeAdsAdapter;

// The process's advertising: its adapters by name, showing rewarded advertisements when the
// player asks for one, and the local coins for one watched to the end (the backend's were paid
// by the advertising service when it confirmed the end).
class AdsManagement {
 public:
  static AdsManagement& Instance();

  // Registers a fresh "MarqueeAds" adapter over service and initialises every adapter.
  void Init(bool testMode, IAdsService* service);
  void ShowAds(const std::string& placementId, int32_t coins);
  bool isAvailable(const std::string& placementId) const;
  // Runs the OnAdCompleted hook; the results page attaches to it while it is open.
  void OnRewardedAdCompleted();

  // The registered "MarqueeAds" adapter, for the window's player; nullptr before Init.
  MarqueeAdsAdapter* Marquee() const;

  std::map<std::string, std::unique_ptr<IAdsAdapter>> adsAdapter;
  std::function<void()> OnAdCompleted;
  // Every ending, for the window's toasts.
  std::function<void(ShowResult result, int32_t credited)> OnAdResult;

 private:
  void OnFinished(ShowResult result, int32_t credited);
};

}  // namespace orv
