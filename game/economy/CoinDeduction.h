#pragma once
#include <cstdint>
#include <deque>
#include <functional>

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
  void Charge(int32_t amount, std::function<void(bool succeeded)> done = {});
  // Number of deductions whose result has not arrived.
  size_t Pending() const { return pending.size(); }

  void OnVirtualCurrencyUpdated() override;
  void OnVirtualCurrencyUpdateFailed() override;

 private:
  struct Entry {
    int32_t amount;
    std::function<void(bool)> done;
  };
  void Finish(bool succeeded);
  std::deque<Entry> pending;  // results arrive in the order the deductions were sent
};

// Coins charged locally whose backend deduction is still owed.
int32_t OfflineCoinsDeducted();

}  // namespace orv
