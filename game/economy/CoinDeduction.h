#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>

#include "game/platform/Backend.h"

namespace orv {

// Takes coins from the backend balance for a charge already made (or about to be made) on the
// local wallet. It sets itself as the backend's coin-deduction listener for the call; when the
// backend refuses or cannot be reached the amount is added to "OfflineCoinsDeducted", so the next
// login subtracts it from the backend balance instead of handing the coins back.
class CoinDeduction final : public VirtualCurrenyListener {
 public:
  static CoinDeduction& Instance();

  // Asks the backend to subtract amount coins; done(succeeded) runs when the result is known.
  // oweOnFailure false: a failure adds nothing to the debt (the amount is owed already).
  void Charge(int32_t amount, std::function<void(bool succeeded)> done = {}, bool oweOnFailure = true);
  // Number of deductions whose result has not arrived.
  size_t Pending() const { return pending.size(); }

  void OnVirtualCurrencyUpdated() override;
  void OnVirtualCurrencyUpdateFailed() override;

 private:
  struct Entry {
    int32_t amount;
    std::function<void(bool)> done;
    bool oweOnFailure;
  };
  void Finish(bool succeeded);
  std::deque<Entry> pending;  // results arrive in the order the deductions were sent
};

// Coins charged locally whose backend deduction is still owed.
int32_t OfflineCoinsDeducted();

// Applies the backend's coin balance at login (nothing when it holds no coins): a negative
// balance is topped up to 0 at the backend and the wallet set to 0; otherwise the wallet becomes
// the balance less the offline debt, and the debt is charged at the backend, leaving
// "OfflineCoinsDeducted" once that succeeds.
void ReconcileCoinBalance(std::optional<int32_t> backendBalance);

}  // namespace orv
