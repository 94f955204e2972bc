/*
 * Sends coin deductions to the backend and keeps a stored debt for those that fail. Charge queues
 * an entry, and each listener callback settles the oldest one through Finish, so results must
 * arrive in sending order. ReconcileCoinBalance charges the debt at login by the same path.
 */
#include "game/economy/CoinDeduction.h"

#include <algorithm>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/economy/InventoryManagementSystem.h"

namespace orv {

using K = PersistentConstants;

CoinDeduction& CoinDeduction::Instance() {
  static CoinDeduction instance;
  return instance;
}

int32_t OfflineCoinsDeducted() { return PersistentManager::GetInt(K::OfflineCoinsDeducted, 0); }

void CoinDeduction::Charge(int32_t amount, std::function<void(bool)> done, bool oweOnFailure) {
  // Queued before the backend call, so a result delivered inside that call finds its entry.
  pending.push_back({amount, std::move(done), oweOnFailure});
  IBackend& backend = Backend();
  backend.virtualCurrencyListener = this;
  backend.DecreaseVirtualCurrency(amount);
}

void CoinDeduction::Finish(bool succeeded) {
  if (pending.empty()) return;
  Entry e = std::move(pending.front());
  // The entry leaves the queue and the listener is released before done runs, so done can start
  // another Charge without its set-up being undone.
  pending.pop_front();
  if (!succeeded && e.oweOnFailure) PersistentManager::IncrementByCount(K::OfflineCoinsDeducted, e.amount);
  IBackend& backend = Backend();
  if (pending.empty() && backend.virtualCurrencyListener == this) backend.virtualCurrencyListener = nullptr;
  if (e.done) e.done(succeeded);
}

void CoinDeduction::OnVirtualCurrencyUpdated() { Finish(true); }
void CoinDeduction::OnVirtualCurrencyUpdateFailed() { Finish(false); }

void ReconcileCoinBalance(std::optional<int32_t> backendBalance) {
  if (!backendBalance) return;
  auto& wallet = InventoryManagementSystem::Instance();
  IBackend& backend = Backend();
  if (*backendBalance < 0) {
    backend.AddUserVirtualCurrency(-*backendBalance);
    wallet.OverrideChips(0);
    return;
  }
  const int32_t debt = OfflineCoinsDeducted();
  // A balance of 100 with a debt of 30 leaves 70; a debt of 130 leaves 0, not -30.
  wallet.OverrideChips(static_cast<int32_t>(std::max<int64_t>(0, int64_t{*backendBalance} - debt)));
  if (debt <= 0) return;
  // Only the amount charged now is cleared: fees owed while this call was out stay owed.
  CoinDeduction::Instance().Charge(
      debt, [debt](bool succeeded) {
        if (succeeded) PersistentManager::IncrementByCount(K::OfflineCoinsDeducted, -debt);
      },
      false);
}

}  // namespace orv
