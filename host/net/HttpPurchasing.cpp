/*
 * Carries a purchase through a chain of HTTP calls in which each answer starts the next step.
 * InitiatePurchase ends by handing the listener a PaymentRequest, the caller returns it through
 * ConfirmPayment, and a paid order goes on to Redeem. No purchase is remembered in between:
 * product and order id travel in the request and in the lambdas. Failures go through Fail to the
 * listener, while FetchProducts stands apart and reports to its own callback.
 */
#include "host/net/HttpPurchasing.h"

#include "host/net/ApiCall.h"

namespace orv {

using nlohmann::json;

namespace {

// Only productId is required: at() throws without it, and a field of the wrong type throws too.
// Other missing fields take defaults, the title falling back to the id.
StoreProduct productFrom(const json& p) {
  StoreProduct s;
  s.id = p.at("productId").get<std::string>();
  s.title = p.value("title", s.id);
  s.localizedPriceString = p.value("priceText", "");
  s.localizedPrice = p.value("price", 0.0);
  s.isoCurrencyCode = p.value("currency", "");
  s.coins = static_cast<int32_t>(p.value("coins", std::int64_t{0}));
  return s;
}

// The order of the tests matters. A 503 is PurchasingUnavailable whatever its error code, but a
// 401 is tested last, so a 401 with "receipt_used" still gives DuplicateTransaction.
PurchaseFailureReason reasonFor(const ApiAnswer& a) {
  if (a.status == 0 || a.status >= 500) return PurchaseFailureReason::PurchasingUnavailable;
  if (a.errorCode == "no_such_product") return PurchaseFailureReason::ProductUnavailable;
  if (a.errorCode == "receipt_used") return PurchaseFailureReason::DuplicateTransaction;
  if (a.errorCode == "invalid_receipt") return PurchaseFailureReason::SignatureInvalid;
  if (a.errorCode == "order_not_open" || a.errorCode == "order_not_paid") return PurchaseFailureReason::PaymentDeclined;
  if (a.status == 401) return PurchaseFailureReason::PurchasingUnavailable;
  return PurchaseFailureReason::Unknown;
}

}  // namespace

void HttpPurchasing::FetchProducts(std::function<void(bool ok, const std::vector<StoreProduct>& products)> done) {
  if (!backend_.HasSession()) {
    done(false, {});
    return;
  }
  CallApi(http_, backend_, "GET", "/v1/store/products", nullptr, alive_, [done](const ApiAnswer& a) {
    std::vector<StoreProduct> products;
    try {
      // Thrown here so that a refused answer and an unreadable entry share one path. One bad entry
      // fails the whole catalogue, and the products read before it are not passed on.
      if (!a.ok() || !a.body["products"].is_array()) throw std::runtime_error("no catalogue");
      for (const auto& p : a.body["products"]) products.push_back(productFrom(p));
    } catch (const std::exception&) {
      done(false, {});
      return;
    }
    done(true, products);
  });
}

void HttpPurchasing::Fail(const StoreProduct& product, PurchaseFailureReason reason) {
  if (listener) listener->OnPurchaseFailed(product, reason);
}

void HttpPurchasing::InitiatePurchase(const StoreProduct& product) {
  if (!backend_.HasSession()) {
    Fail(product, PurchaseFailureReason::PurchasingUnavailable);
    return;
  }
  const json body = {{"productId", product.id}};
  // The product is captured by value, because the caller's reference may be gone when the answer
  // comes.
  CallApi(http_, backend_, "POST", "/v1/store/orders", &body, alive_, [this, product](const ApiAnswer& a) {
    if (!a.ok() || !a.body["orderId"].is_string()) return Fail(product, reasonFor(a));
    PaymentRequest request{a.body["orderId"].get<std::string>(), product};
    // The server's price and amount are the ones charged.
    request.product.coins = static_cast<int32_t>(a.body.value("coins", std::int64_t{product.coins}));
    request.product.localizedPriceString = a.body.value("priceText", product.localizedPriceString);
    // The purchase rests here until ConfirmPayment is called with this request.
    if (listener) listener->OnPaymentConfirmation(request);
  });
}

void HttpPurchasing::ConfirmPayment(const PaymentRequest& request, bool pay) {
  const json none = json::object();
  const std::string path = "/v1/store/orders/" + UrlEncode(request.orderId);
  if (!pay) {
    // The order is cancelled whatever the answer: an open order is never paid without the player.
    CallApi(http_, backend_, "POST", path + "/cancel", &none, alive_, [](const ApiAnswer&) {});
    // Reported at once, without waiting for the answer to the cancel call.
    return Fail(request.product, PurchaseFailureReason::UserCancelled);
  }
  CallApi(http_, backend_, "POST", path + "/pay", &none, alive_, [this, request](const ApiAnswer& a) {
    if (!a.ok() || !a.body["receipt"].is_string()) return Fail(request.product, reasonFor(a));
    Redeem(request.product, a.body["receipt"].get<std::string>(), a.body.value("transactionId", ""));
  });
}

// Only a successful answer here completes a purchase; holding the receipt is not enough. The
// transactionId from the pay step is used when this answer brings none.
void HttpPurchasing::Redeem(const StoreProduct& product, const std::string& receipt, const std::string& transactionId) {
  const json body = {{"receipt", receipt}};
  CallApi(http_, backend_, "POST", "/v1/store/receipts", &body, alive_, [this, product, transactionId](const ApiAnswer& a) {
    if (!a.ok()) return Fail(product, reasonFor(a));
    CompletedPurchase done{product, a.body.value("transactionId", transactionId), a.body.value("CH", std::int64_t{-1})};
    // The listener sees the credited amount: a product of 500 coins with "credited" 600 is
    // reported with 600, and without that field it stays at 500.
    done.product.coins = static_cast<int32_t>(a.body.value("credited", std::int64_t{product.coins}));
    if (listener) listener->OnPurchaseComplete(done);
  });
}

}  // namespace orv
