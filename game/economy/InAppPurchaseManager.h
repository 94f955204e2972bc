#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/platform/Purchasing.h"

namespace orv {

struct StoreHooks {
  std::function<void(const std::string& text, float seconds)> toast;  // at the bottom of the screen
  std::function<void()> refreshPreferredRoom;  // the balance changed
  std::function<void()> back;                  // the page hides
};

// The store page's logic: the coin packs from the purchasing service, a purchase through its
// payment step, the toasts and analytics of its outcomes, and the free-coins advertisement.
class InAppPurchaseManager final : public IPurchaseListener {
 public:
  static constexpr int32_t FREE_REWARD_COINS = 35;
  enum class Catalogue { NotLoaded, Loading, Ready, Unavailable };

  InAppPurchaseManager(IPurchasing* purchasing, StoreHooks hooks);
  ~InAppPurchaseManager() override;

  // The page is up: loads the packs once (drawn every frame, it asks every frame).
  void Open();
  // Loads the packs again after the store could not be reached.
  void Retry();
  // Starts buying a pack; ignored while another purchase is under way.
  void Buy(const StoreProduct& product);
  // The player's answer at the payment step.
  void Confirm(bool pay);

  void AddChipsAfterPurchase(int32_t amount);
  void AddChipsAfterPurchase(const CompletedPurchase& purchase);
  void PurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason);
  void GetFreeRewards();
  void BackButton();

  Catalogue GetCatalogue() const { return catalogue_; }
  const std::vector<StoreProduct>& Products() const { return products_; }
  // The payment step waiting for the player's answer, shown as the confirmation popup.
  const std::optional<PaymentRequest>& PendingPayment() const { return pending_; }
  bool Busy() const { return busy_; }

  void OnPaymentConfirmation(const PaymentRequest& request) override;
  void OnPurchaseComplete(const CompletedPurchase& purchase) override;
  void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) override;

 private:
  IPurchasing* purchasing_;
  StoreHooks hooks_;
  Catalogue catalogue_ = Catalogue::NotLoaded;
  std::vector<StoreProduct> products_;
  std::optional<PaymentRequest> pending_;
  bool busy_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orv
