#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace orv {

// One coin pack of the store catalogue as the purchasing service describes it.
struct StoreProduct {
  std::string id, title;
  std::string localizedPriceString;  // "$0.99"
  double localizedPrice = 0;         // in the store's local currency
  std::string isoCurrencyCode;       // "USD"
  int32_t coins = 0;                 // what the pack grants
};

// Why a purchase failed, by the names the analytics event reports.
enum class PurchaseFailureReason {
  PurchasingUnavailable,
  ExistingPurchasePending,
  ProductUnavailable,
  SignatureInvalid,
  UserCancelled,
  PaymentDeclined,
  DuplicateTransaction,
  Unknown,
};
const char* PurchaseFailureReasonName(PurchaseFailureReason reason);

// The payment step of a started purchase: the player confirms or declines it.
struct PaymentRequest {
  std::string orderId;
  StoreProduct product;
};

// A purchase the store has validated and credited.
struct CompletedPurchase {
  StoreProduct product;
  std::string transactionId;
  int64_t balance = -1;  // the backend's balance after the credit; -1 when the store does not say
};

// Told what becomes of a purchase, on the main loop.
class IPurchaseListener {
 public:
  virtual ~IPurchaseListener() = default;
  virtual void OnPaymentConfirmation(const PaymentRequest& request) = 0;
  virtual void OnPurchaseComplete(const CompletedPurchase& purchase) = 0;
  virtual void OnPurchaseFailed(const StoreProduct& product, PurchaseFailureReason reason) = 0;
};

// The in-app purchasing service: where a platform's store plugs in. A purchase goes
// InitiatePurchase -> OnPaymentConfirmation -> ConfirmPayment -> OnPurchaseComplete, or ends in
// OnPurchaseFailed at any step. The coins are credited at the backend by the store itself
// (a validated receipt), never by the game.
class IPurchasing {
 public:
  virtual ~IPurchasing() = default;
  // The catalogue; ok false when the store cannot be reached.
  virtual void FetchProducts(std::function<void(bool ok, const std::vector<StoreProduct>& products)> done) = 0;
  virtual void InitiatePurchase(const StoreProduct& product) = 0;
  // The player's answer at the payment step.
  virtual void ConfirmPayment(const PaymentRequest& request, bool pay) = 0;

  IPurchaseListener* listener = nullptr;
};

}  // namespace orv
