#pragma once
#include <memory>

#include "game/platform/Purchasing.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/HttpBackendClient.h"

namespace orv {

// The purchasing service over orvanel-server's store (docs/backend-api.md): a purchase creates
// an order; at the payment step, paying asks the server for the receipt (where a payment provider
// would charge) and redeems it, which credits the coins; declining cancels the order.
class HttpPurchasing final : public IPurchasing {
 public:
  HttpPurchasing(CurlHttpClient& http, HttpBackendClient& backend) : http_(http), backend_(backend) {}

  void FetchProducts(std::function<void(bool ok, const std::vector<StoreProduct>& products)> done) override;
  void InitiatePurchase(const StoreProduct& product) override;
  void ConfirmPayment(const PaymentRequest& request, bool pay) override;

 private:
  void Fail(const StoreProduct& product, PurchaseFailureReason reason);
  void Redeem(const StoreProduct& product, const std::string& receipt, const std::string& transactionId);

  CurlHttpClient& http_;
  HttpBackendClient& backend_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace orv
