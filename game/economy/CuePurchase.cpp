/*
 * Runs one cue sale in a fixed order: refusals first, then the device's wallet, then the backend
 * charge, then the handover and the analytics event.
 */
#include "game/economy/CuePurchase.h"

#include "game/economy/CoinDeduction.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Analytics.h"

namespace orv {

CuePurchaseResult BuyCue(int32_t cueID, const std::string& cueName, int32_t price, bool alreadyOwned,
                         const std::function<void(int32_t, int32_t)>& addToCollection) {
  // Buying an owned cue again would take the coins and add nothing.
  if (alreadyOwned) return CuePurchaseResult::AlreadyOwned;
  auto& wallet = InventoryManagementSystem::Instance();
  // A negative price needs its own test: with 0 chips and price -5, the balance test 0 < -5 would
  // let it through.
  if (price < 0 || wallet.Chips() < price || !wallet.DecreaseChipsByAmount(price)) return CuePurchaseResult::NotEnoughCoins;
  CoinDeduction::Instance().Charge(price);
  if (addToCollection) addToCollection(cueID, price);
  LogAnalyticsEvent("CuePurhcased", {{"cueID", std::to_string(cueID)}, {"cueName", cueName}});
  return CuePurchaseResult::Bought;
}

}  // namespace orv
