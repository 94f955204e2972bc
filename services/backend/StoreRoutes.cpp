// The purchasing service: coin packs, orders, the payment step a payment provider would take, and
// receipts that credit an order's coins exactly once.
#include <memory>

#include "backend/Backend.h"
#include "backend/CommerceSigner.h"
#include "backend/Fields.h"

namespace orv::server {
namespace {

using nlohmann::json;

// Passed to the store with each receipt credit.
constexpr std::int64_t kMaxBalance = 1'000'000'000'000;
constexpr std::int64_t kReceiptSeconds = 24 * 3600;  // a receipt not redeemed in a day is refused

// Works on whole cents, so there is no rounding: 1205 gives "$12.05" for USD and "12.05 EUR" for
// EUR. The extra "0" is needed when the remainder is below 10, otherwise 1205 would read "12.5".
// Expects an amount that is not negative.
std::string priceText(std::int64_t cents, const std::string& currency) {
  std::string digits = std::to_string(cents / 100) + "." + (cents % 100 < 10 ? "0" : "") + std::to_string(cents % 100);
  return currency == "USD" ? "$" + digits : digits + " " + currency;
}

// The division by 100 is for the client's benefit; the exact amount stays in priceCents, and
// priceText is built from that.
json productJson(const StoreProduct& p) {
  return {{"productId", p.productId},
          {"title", p.title},
          {"coins", p.coins},
          {"price", static_cast<double>(p.priceCents) / 100.0},
          {"currency", p.currency},
          {"priceText", priceText(p.priceCents, p.currency)}};
}

// Coins and price come from the order itself and not from the product list, so an answer shows
// what was ordered even if the product has changed since.
json orderJson(const StoreOrder& o) {
  return {{"orderId", o.orderId},
          {"productId", o.productId},
          {"coins", o.coins},
          {"price", static_cast<double>(o.priceCents) / 100.0},
          {"currency", o.currency},
          {"priceText", priceText(o.priceCents, o.currency)},
          {"state", o.state}};
}

// An order of another player gets the same 404 as one that does not exist, so the answer does not
// reveal which order ids are taken.
StoreOrder playersOrder(Call& c) {
  auto o = c.store.order(c.params[0]);
  if (!o || o->playerId != c.player) throw ApiError(404, "no_such_order", "no such order", "orderId");
  return *o;
}

}  // namespace

void addStoreRoutes(Backend& b) {
  // Shared by the pay and receipt handlers, whose copies of the pointer keep it alive after this
  // function returns. Both use the "receipt" label, so a change to it must be made in both places.
  auto signer = std::make_shared<CommerceSigner>(b.config);

  b.add("GET", "/v1/store/products", true, [](Call& c) {
    json list = json::array();
    for (const auto& p : c.store.storeProducts()) list.push_back(productJson(p));
    return Response::json(200, {{"products", list}});
  });

  b.add("POST", "/v1/store/orders", true, [](Call& c) {
    const auto productId = fields::text(c.body(), "productId", 1, 128);
    for (const auto& p : c.store.storeProducts()) {
      if (p.productId != productId) continue;
      // The values are positional and must follow the member order of StoreOrder. Coins, price and
      // currency are copied from the product at this moment.
      StoreOrder o{randomId(), c.player, p.productId, "open", p.coins, p.priceCents, c.now, p.currency, ""};
      c.store.createOrder(o);
      json out = orderJson(o);
      out["title"] = p.title;
      return Response::json(201, out);
    }
    // Reached only when no product in the loop matched, since a match returns.
    throw ApiError(404, "no_such_product", "no product " + productId, "productId");
  });

  // Where a payment provider would charge the player: the order is paid and its receipt issued.
  b.add("POST", "/v1/store/orders/{}/pay", true, [signer](Call& c) {
    const auto o = playersOrder(c);
    const auto transactionId = "T" + randomId();
    // The move comes before the receipt is signed: if the order cannot go from "open" to "paid",
    // the throw leaves the caller without a receipt. The lifetime counts from payment, so an order
    // paid at 1000 has a receipt that expires at 87400.
    if (!c.store.moveOrder(o.orderId, c.player, "open", "paid", transactionId, c.now))
      throw ApiError(409, "order_not_open", "the order is " + o.state, "orderId");
    return Response::json(200, {{"orderId", o.orderId},
                                {"transactionId", transactionId},
                                {"receipt", signer->issue("receipt", o.orderId, c.now + kReceiptSeconds)}});
  });

  b.add("POST", "/v1/store/orders/{}/cancel", true, [](Call& c) {
    const auto o = playersOrder(c);
    // Asks for the same starting state as payment, so an order whose move from "open" is refused
    // gets a 409 here too.
    if (!c.store.moveOrder(o.orderId, c.player, "open", "cancelled", "", c.now))
      throw ApiError(409, "order_not_open", "the order is " + o.state, "orderId");
    return Response::json(200, {{"orderId", o.orderId}, {"state", "cancelled"}});
  });

  b.add("GET", "/v1/store/orders/{}", true, [](Call& c) { return Response::json(200, orderJson(playersOrder(c))); });

  b.add("POST", "/v1/store/receipts", true, [signer](Call& c) {
    const auto receipt = fields::text(c.body(), "receipt", 1, 256);
    // The receipt itself yields the order id, so the client does not send one that could disagree
    // with it.
    const auto orderId = signer->verify("receipt", receipt, c.now);
    if (!orderId) throw ApiError(400, "invalid_receipt", "the receipt is not one this server issued, or it expired", "receipt");
    // The caller's id goes along with the order id, because a valid receipt says which order was
    // paid but not who is presenting it.
    const auto r = c.store.creditOrder(*orderId, c.player, kMaxBalance, c.now);
    switch (r.status) {
      case CreditStatus::Credited: {
        // The credit has already happened, so a failed look-up leaves the two texts empty instead
        // of turning the answer into an error.
        const auto o = c.store.order(*orderId);
        return Response::json(200, {{"orderId", *orderId},
                                    {"productId", o ? o->productId : ""},
                                    {"transactionId", o ? o->transactionId : ""},
                                    {"credited", r.coins},
                                    {"CH", r.balance}});
      }
      case CreditStatus::AlreadyCredited:
        throw ApiError(409, "receipt_used", "this receipt was already redeemed", "receipt");
      case CreditStatus::NotPaid:
        throw ApiError(409, "order_not_paid", "the order was not paid", "receipt");
      // Any status not named above is answered as an unknown order.
      default:
        throw ApiError(404, "no_such_order", "the receipt's order is not this player's", "receipt");
    }
  });
}

}  // namespace orv::server
