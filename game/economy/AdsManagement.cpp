/*
 * Shows rewarded advertisements through a map of adapters and pays the local wallet for those
 * watched to the end. Init creates the Marquee adapter and routes its endings to OnFinished, which
 * pays coins and runs the hooks. Before Init the map is empty, so ShowAds does nothing and
 * isAvailable is false.
 */
#include "game/economy/AdsManagement.h"

#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/MarqueeAdsAdapter.h"

namespace orv {

AdsManagement& AdsManagement::Instance() {
  static AdsManagement instance;
  return instance;
}

void AdsManagement::Init(bool testMode, IAdsService* service) {
  adsAdapter.clear();
  auto marquee = std::make_unique<MarqueeAdsAdapter>(service);
  marquee->onFinished = [this](ShowResult result, int32_t credited) { OnFinished(result, credited); };
  adsAdapter[MarqueeAdsAdapter::NAME] = std::move(marquee);
  for (auto& [name, adapter] : adsAdapter) adapter->Initialize(testMode);
}

void AdsManagement::ShowAds(const std::string& placementId, int32_t coins) {
  for (auto& [name, adapter] : adsAdapter) {
    // The amount is set before the advertisement starts, on adapters that are not ready as well.
    adapter->SetCoins(coins);
    if (adapter->IsReady(placementId)) adapter->ShowRewardedAd(placementId);
  }
}

bool AdsManagement::isAvailable(const std::string& placementId) const {
  auto it = adsAdapter.find(MarqueeAdsAdapter::NAME);
  return it != adsAdapter.end() && it->second->IsReady(placementId);
}

void AdsManagement::OnRewardedAdCompleted() {
  if (OnAdCompleted) OnAdCompleted();
}

MarqueeAdsAdapter* AdsManagement::Marquee() const {
  auto it = adsAdapter.find(MarqueeAdsAdapter::NAME);
  return it == adsAdapter.end() ? nullptr : static_cast<MarqueeAdsAdapter*>(it->second.get());
}

void AdsManagement::OnFinished(ShowResult result, int32_t credited) {
  // A finished advertisement with 0 credited pays nothing and skips OnAdCompleted, but still
  // reaches OnAdResult.
  if (result == ShowResult::Finished && credited > 0) {
    InventoryManagementSystem::Instance().AddChips(credited);
    OnRewardedAdCompleted();
  }
  if (OnAdResult) OnAdResult(result, credited);
}

}  // namespace orv
