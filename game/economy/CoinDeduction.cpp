#include "game/economy/CoinDeduction.h"

#include "game/economy/EconomyKeys.h"
#include "game/economy/Prefs.h"

namespace orv {

CoinDeduction& CoinDeduction::Instance() {
  static CoinDeduction instance;
  return instance;
}

int32_t OfflineCoinsDeducted() { return prefs::GetInt(keys::OfflineCoinsDeducted, 0); }

void CoinDeduction::Charge(int32_t amount, std::function<void(bool)> done) {
  pending.push_back({amount, std::move(done)});
  IBackend& backend = Backend();
  backend.virtualCurrencyListener = this;
  backend.DecreaseVirtualCurrency(amount);
}

void CoinDeduction::Finish(bool succeeded) {
  if (pending.empty()) return;
  Entry e = std::move(pending.front());
  pending.pop_front();
  if (!succeeded) prefs::IncrementByCount(keys::OfflineCoinsDeducted, e.amount);
  IBackend& backend = Backend();
  if (pending.empty() && backend.virtualCurrencyListener == this) backend.virtualCurrencyListener = nullptr;
  if (e.done) e.done(succeeded);
}

void CoinDeduction::OnVirtualCurrencyUpdated() { Finish(true); }
void CoinDeduction::OnVirtualCurrencyUpdateFailed() { Finish(false); }

}  // namespace orv
