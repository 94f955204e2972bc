// The purchasing service (orders, receipts credited once), rewarded advertisements (paid only
// when watched to the end, once, within the daily cap) and the analytics endpoint with its
// operator query.
#include <chrono>
#include <thread>

#include "Suite.h"

namespace orv::servertest {
namespace {

using nlohmann::json;
using CommerceTest = BackendTest;

// Asks the server for the stored balance, so tests compare what was kept and not only what a reply
// said.
std::int64_t coins(const HttpClient& http, const Player& p) { return http.get("/v1/me/currency", p.ticket).json["CH"]; }

// Follows one purchase through its states: the order, its payment, which answers a receipt, and
// the redeeming of that receipt, which alone moves coins.
TEST_P(CommerceTest, APaidOrdersReceiptCreditsItsPackOnceWithALedgerRow) {
  const auto p = login();
  const auto products = http().get("/v1/store/products", p.ticket).json["products"];
  ASSERT_GE(products.size(), 3u);
  const auto pack = products[0];
  EXPECT_EQ(pack["coins"], 500);
  EXPECT_EQ(pack["priceText"], "$0.99");
  const auto before = coins(http(), p);

  const auto order = http().post("/v1/store/orders", {{"productId", pack["productId"]}}, p.ticket);
  ASSERT_EQ(order.status, 201) << order.body;
  const std::string id = order.json["orderId"];
  EXPECT_EQ(coins(http(), p), before);  // an order alone is not paid

  const auto paid = http().post("/v1/store/orders/" + id + "/pay", json::object(), p.ticket);
  ASSERT_EQ(paid.status, 200) << paid.body;
  EXPECT_EQ(http().post("/v1/store/orders/" + id + "/pay", json::object(), p.ticket).json["error"]["code"],
            "order_not_open");
  const json receipt = {{"receipt", paid.json["receipt"]}};

  const auto credited = http().post("/v1/store/receipts", receipt, p.ticket);
  ASSERT_EQ(credited.status, 200) << credited.body;
  EXPECT_EQ(credited.json["credited"], 500);
  EXPECT_EQ(credited.json["CH"], before + 500);
  EXPECT_EQ(credited.json["transactionId"], paid.json["transactionId"]);
  // The newest entry comes first, and its reason carries the order id, which ties the credit to
  // the purchase.
  const auto ledger = http().get("/v1/me/currency/ledger", p.ticket).json["entries"];
  EXPECT_EQ(ledger[0]["delta"], 500);
  EXPECT_NE(ledger[0]["reason"].get<std::string>().find(id), std::string::npos);

  // The same receipt again, and at once from several connections, credits nothing more.
  std::vector<std::thread> replays;
  // Atomic because six threads count into it. A refusal counts only with status 409 and code
  // receipt_used, so another kind of failure would leave the total below 6.
  std::atomic<int> used{0};
  for (int i = 0; i < 6; ++i)
    replays.emplace_back([&] {
      const auto r = http().post("/v1/store/receipts", receipt, p.ticket);
      if (r.status == 409 && r.json["error"]["code"] == "receipt_used") ++used;
    });
  for (auto& t : replays) t.join();
  EXPECT_EQ(used, 6);
  EXPECT_EQ(coins(http(), p), before + 500);
  EXPECT_EQ(http().get("/v1/store/orders/" + id, p.ticket).json["state"], "credited");
}

TEST_P(CommerceTest, ForgedForeignCancelledAndUnknownPurchasesCreditNothing) {
  const auto p = login(), other = login();
  const auto before = coins(http(), p);
  const auto products = http().get("/v1/store/products", p.ticket).json["products"];
  EXPECT_EQ(http().post("/v1/store/orders", {{"productId", "no.such.pack"}}, p.ticket).status, 404);

  const std::string id = http().post("/v1/store/orders", {{"productId", products[1]["productId"]}}, p.ticket).json["orderId"];
  // Another player can neither pay for nor redeem this player's order.
  EXPECT_EQ(http().post("/v1/store/orders/" + id + "/pay", json::object(), other.ticket).status, 404);
  const std::string receipt = http().post("/v1/store/orders/" + id + "/pay", json::object(), p.ticket).json["receipt"];
  // The receipt itself is genuine; it is refused because another player's ticket came with it.
  EXPECT_EQ(http().post("/v1/store/receipts", {{"receipt", receipt}}, other.ticket).status, 404);
  std::string forged = receipt;
  // The last character becomes a different one in either case, so the receipt really differs.
  forged.back() = forged.back() == '0' ? '1' : '0';
  // An altered receipt, a login ticket and an invented string: a token issued for another purpose
  // must not pass as a receipt.
  for (const auto& bad : {forged, p.ticket, std::string("order.123.abc")})
    EXPECT_EQ(http().post("/v1/store/receipts", {{"receipt", bad}}, p.ticket).json["error"]["code"], "invalid_receipt");

  const std::string open = http().post("/v1/store/orders", {{"productId", products[0]["productId"]}}, p.ticket).json["orderId"];
  EXPECT_EQ(http().post("/v1/store/orders/" + open + "/cancel", json::object(), p.ticket).status, 200);
  EXPECT_EQ(http().post("/v1/store/orders/" + open + "/pay", json::object(), p.ticket).status, 409);
  // The first order is paid by now but its receipt is not redeemed, so the balance has not moved.
  EXPECT_EQ(coins(http(), p), before);
  EXPECT_EQ(coins(http(), other), coins(http(), login()));  // a fresh account's start balance
  // The receipt still works for its own player.
  EXPECT_EQ(http().post("/v1/store/receipts", {{"receipt", receipt}}, p.ticket).status, 200);
}

TEST_P(CommerceTest, RewardedAdsPayOnlyWhenWatchedToTheEndOnceAndWithinTheDailyCap) {
  auto inst = freshInstance();
  // Clips of one second keep the wait short, and a cap of 2 can be passed with three ads.
  inst->start({"--ad-seconds", "1", "--ads-per-day", "2", "--login-rate", "0"});
  HttpClient client(inst->process->port());
  const auto r = client.post("/v1/auth/device", {{"deviceId", unique("ad")}, {"create", true}});
  const Player p{r.json["playerId"], r.json["ticket"]};
  const auto before = coins(client, p);
  const auto show = [&](int reward) { return client.post("/v1/ads/rewardedVideo/show", {{"coins", reward}}, p.ticket); };
  const auto complete = [&](const json& ad) { return client.post("/v1/ads/complete", {{"adToken", ad["adToken"]}}, p.ticket); };

  EXPECT_EQ(client.post("/v1/ads/banner/show", {{"coins", 35}}, p.ticket).status, 404);
  EXPECT_EQ(show(0).status, 400);
  const auto first = show(35).json;
  EXPECT_EQ(first["durationSeconds"], 1);
  EXPECT_EQ(first["clip"]["frames"].size(), 4u);
  // Skipped: the token comes back before the clip's end and pays nothing; it can still finish.
  EXPECT_EQ(complete(first).json["error"]["code"], "not_watched");
  // Both start before the sleep, so one wait covers all three clips. Showing a third ad is allowed
  // at a cap of 2, as the cap acts on credits.
  const auto second = show(500).json, third = show(35).json;
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));

  const auto paid = complete(first);
  ASSERT_EQ(paid.status, 200) << paid.body;
  EXPECT_EQ(paid.json["credited"], 35);
  // The repeat is told apart from a new ad and takes no place under the cap, or the next line
  // would fail.
  EXPECT_EQ(complete(first).json["error"]["code"], "already_credited");
  EXPECT_EQ(complete(second).json["credited"], 500);
  EXPECT_EQ(complete(third).json["error"]["code"], "daily_cap");
  json forged = first;
  forged["adToken"] = first["adToken"].get<std::string>() + "0";
  EXPECT_EQ(complete(forged).json["error"]["code"], "invalid_ad_token");
  // 35 + 500 = 535: the early, repeated, capped and forged completions added nothing.
  EXPECT_EQ(coins(client, p), before + 535);
}

TEST_P(CommerceTest, AnalyticsBatchesAreKeptOnceAndQueriedByNameAndTime) {
  const auto p = login();
  const std::string tag = unique("ev");
  // The tag goes into uid and name, so events from other tests on the shared server neither count
  // as resends nor match the query.
  const auto event = [&](const std::string& uid, const std::string& name, std::int64_t at) {
    return json{{"uid", tag + uid}, {"name", name}, {"kind", "event"}, {"at", at}, {"parameters", {{"roomID", "PassNPlay"}}}};
  };
  const json batch = {{"events", {event("a", tag + "Quit", 1'700'000'000), event("b", tag + "Quit", 1'700'000'100),
                                  event("c", tag + "Other", 1'700'000'050)}}};
  // "new" counts the events whose uid was not stored before: 3 at first, 0 for the same batch
  // again.
  EXPECT_EQ(http().post("/v1/analytics/events", batch, p.ticket).json["new"], 3);
  EXPECT_EQ(http().post("/v1/analytics/events", batch, p.ticket).json["new"], 0);  // a resend
  EXPECT_EQ(http().post("/v1/analytics/events", {{"events", {{{"uid", "x"}}}}}, p.ticket).status, 400);
  EXPECT_EQ(http().post("/v1/analytics/events", batch).status, 401);

  std::string out;
  // 1'700'000'000 is 2023-11-14T22:13:20Z, the time of event a, so getting two rows shows that
  // --from includes its own second. Event c lies in the range but has another name.
  ASSERT_EQ(shared_->admin({"analytics", "--event", tag + "Quit", "--from", "2023-11-14T22:13:20Z"}, out), 0);
  const auto rows = json::parse(out);
  ASSERT_EQ(rows.size(), 2u) << out;
  EXPECT_EQ(rows[0]["uid"], tag + "a");
  EXPECT_EQ(rows[0]["playerId"], p.id);
  EXPECT_EQ(rows[0]["parameters"]["roomID"], "PassNPlay");
  // One second later leaves only event b, at 22:15:00.
  ASSERT_EQ(shared_->admin({"analytics", "--event", tag + "Quit", "--from", "2023-11-14T22:13:21Z"}, out), 0);
  EXPECT_EQ(json::parse(out).size(), 1u);
  // --to excludes its own second: event a lies exactly on it and is not returned.
  ASSERT_EQ(shared_->admin({"analytics", "--event", tag + "Quit", "--to", "2023-11-14T22:13:20Z"}, out), 0);
  EXPECT_TRUE(json::parse(out).empty());
  // A word that is no timestamp must fail with a non-zero status, not be ignored.
  EXPECT_NE(shared_->admin({"analytics", "--from", "yesterday"}, out), 0);
}

// Both engines must pass the same tests; on postgres, SetUp() skips them when no cluster is
// available.
INSTANTIATE_TEST_SUITE_P(Engines, CommerceTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::servertest
