/*
 * Drives the store page as a small state machine around the purchasing service. Open fetches the
 * packs, Buy starts a purchase, the service calls back for the payment step, Confirm answers it,
 * and a completed or failed callback ends it. The busy flag spans Buy to that last callback, while
 * the pending request exists only until it is answered or the purchase fails.
 */
#include "game/economy/InAppPurchaseManager.h"

#include "game/economy/AdsManagement.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Analytics.h"

namespace orv {

InAppPurchaseManager::InAppPurchaseManager(IPurchasing* purchasing, StoreHooks hooks)
    : purchasing_(purchasing), hooks_(std::move(hooks)) {
  if (purchasing_) purchasing_->listener = this;
}

InAppPurchaseManager::~InAppPurchaseManager() {
  // Clears the registration only if it is still this object, so a page that registered later keeps
  // its callbacks.
  if (purchasing_ && purchasing_->listener == this) purchasing_->listener = nullptr;
}

void InAppPurchaseManager::Open() {
  if (catalogue_ != Catalogue::NotLoaded) return;
  if (!purchasing_) {
    catalogue_ = Catalogue::Unavailable;
    return;
  }
  // Set before the fetch, so that calls from the following frames return early and a reply
  // arriving at once is not overwritten.
  catalogue_ = Catalogue::Loading;
  std::weak_ptr<bool> alive = alive_;
  purchasing_->FetchProducts([this, alive](bool ok, const std::vector<StoreProduct>& products) {
    // The reply can come after the page is destroyed; alive_ has then expired, and no member may
    // be touched through this.
    if (alive.expired()) return;
    catalogue_ = ok ? Catalogue::Ready : Catalogue::Unavailable;
    products_ = ok ? products : std::vector<StoreProduct>{};
  });
}

void InAppPurchaseManager::Retry() {
  if (catalogue_ != Catalogue::Unavailable) return;
  // Open acts only in the NotLoaded state, so the state is put back first.
  catalogue_ = Catalogue::NotLoaded;
  Open();
}

void InAppPurchaseManager::Buy(const StoreProduct& product) {
  if (busy_ || !purchasing_) return;
  // Set before the call, so a callback that arrives during it can clear the flag again.
  busy_ = true;
  purchasing_->InitiatePurchase(product);
}

void InAppPurchaseManager::Confirm(bool pay) {
  if (!pending_ || !purchasing_) return;
  // Copied and cleared before the answer is sent: a second tap finds nothing to confirm, and a
  // request raised during the call is not wiped.
  const PaymentRequest request = *pending_;
  pending_.reset();
  purchasing_->ConfirmPayment(request, pay);
}

void InAppPurchaseManager::OnPaymentConfirmation(const PaymentRequest& request) { pending_ = request; }

void InAppPurchaseManager::OnPurchaseComplete(const CompletedPurchase& purchase) {
  busy_ = false;
  // The first overload raises the wallet and shows the toast; the second only logs the purchase.
  AddChipsAfterPurchase(purchase.product.coins);
  AddChipsAfterPurchase(purchase);
}

void InAppPurchaseManager::OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
  busy_ = false;
  pending_.reset();
  PurchaseFailed(product, reason);
}

void InAppPurchaseManager::AddChipsAfterPurchase(int32_t amount) {
  // The backend's balance was raised by the store when it validated the receipt; only the
  // device's wallet is raised here.
  InventoryManagementSystem::Instance().AddChips(amount);
  if (hooks_.toast) hooks_.toast(std::to_string(amount) + " Chips are added,Thank you!", 2.0f);
  if (hooks_.refreshPreferredRoom) hooks_.refreshPreferredRoom();
}

void InAppPurchaseManager::AddChipsAfterPurchase(const CompletedPurchase& purchase) {
  LogAnalyticsEvent("PurchasedEvent", {{"productID", purchase.product.id}});
  if (IAnalytics* a = Analytics())
    a->LogPayment(purchase.product.title, purchase.product.id, 1, purchase.product.localizedPrice,
                  purchase.product.isoCurrencyCode, purchase.transactionId, {});
}

void InAppPurchaseManager::PurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) {
  if (hooks_.toast) hooks_.toast("Purchase failed,Please try again", 2.0f);
  LogAnalyticsEvent("IAPFailed", {{"productID", product.id}, {"failureReason", PurchaseFailureReasonName(reason)}});
}

void InAppPurchaseManager::GetFreeRewards() {
  AdsManagement::Instance().ShowAds("rewardedVideo", FREE_REWARD_COINS);
  LogAnalyticsEvent("AdClicked");
}

void InAppPurchaseManager::BackButton() {
  if (hooks_.back) hooks_.back();
}

}  // namespace orv
