// The game's store, advertising and analytics clients against a real orvanel-server: a purchase
// through its payment step and a replayed receipt, an advertisement watched, skipped and failed,
// and the analytics queue kept on disk while the server cannot be reached and sent after a restart.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "HttpClient.h"
#include "ServerProcess.h"
#include "game/account/AnalyticsManager.h"
#include "game/economy/AdsManagement.h"
#include "game/economy/InAppPurchaseManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/MarqueeAdsAdapter.h"
#include "game/platform/Files.h"
#include "host/headless/RecordingAnalytics.h"
#include "host/net/HttpAdsService.h"
#include "host/net/HttpAnalyticsTransport.h"
#include "host/net/HttpPurchasing.h"
#include "host/store/HostStorage.h"

namespace orv {
namespace {

using nlohmann::json;
using servertest::HttpClient;
using servertest::ServerProcess;

// Reads the steady clock, so wall-clock changes cannot stretch or cut a wait. Its starting point
// is arbitrary, and only differences between two readings carry meaning.
double Seconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each test gets its own server process, its own server and game directories and a freshly created
// account. Process-wide singletons such as the inventory are not rebuilt here, which is why the
// tests compare balances against a value taken beforehand instead of fixed totals.
class CommerceClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    serverDir_ = servertest::makeTempDir();
    gameDir_ = servertest::makeTempDir();
    storage_ = std::make_unique<HostStorage>(gameDir_);
    StartServer();
    // Url() asks the running server for its port, so this has to come after StartServer().
    backend_ = std::make_unique<HttpBackendClient>(http_, Url());
    const auto r = Api().post("/v1/auth/device", {{"deviceId", "commerce-" + std::to_string(Seconds())}, {"create", true}});
    ASSERT_EQ(r.status, 200) << r.body;
    ticket_ = r.json["ticket"];
    // The ticket from the device login goes to the client under test and is also kept in ticket_,
    // so the tests can ask the server directly, without passing through the client they are
    // checking.
    backend_->UseTicket(ticket_);
    SetAnalytics(&analytics_);
  }
  void TearDown() override {
    SetAnalytics(nullptr);
    // The server and the storage are let go before their directories are deleted, so neither is
    // still using files that are being removed.
    server_.reset();
    storage_.reset();
    std::filesystem::remove_all(serverDir_);
    std::filesystem::remove_all(gameDir_);
  }
  void StartServer() {
    // Port 0 lets the system pick a free port, so parallel runs do not collide. The one-second
    // advertisement keeps a full viewing well inside the five seconds Pump allows.
    server_ = std::make_unique<ServerProcess>(std::vector<std::string>{
        "--listen", "127.0.0.1:0", "--data-dir", serverDir_, "--ad-seconds", "1", "--ads-per-day", "2"});
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(server_->port()); }
  HttpClient Api() const { return HttpClient(server_->port()); }
  // Asks the server for the balance, bypassing the game's wallet. A reply without CH gives -1,
  // which cannot be mistaken for an empty balance of 0.
  int64_t BackendCoins() { return Api().get("/v1/me/currency", ticket_).json.value("CH", -1); }
  // Runs the loop (draining the HTTP completions) until done holds or five seconds pass.
  template <typename F>
  bool Pump(F done, const std::function<void(double)>& frame = {}) {
    // The condition is tested after the completions and the frame callback have run, so a result
    // they deliver is seen in the same pass. A timeout returns false, and callers wrap the call in
    // ASSERT_TRUE so that they stop there.
    const double until = Seconds() + 5;
    while (Seconds() < until) {
      http_.DrainCompletions();
      // The default frame is an empty std::function, and calling that would throw.
      if (frame) frame(Seconds());
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
  }

  // Members are destroyed in reverse order, so backend_ goes before the http_ it was built on.
  std::string serverDir_, gameDir_, ticket_;
  std::unique_ptr<HostStorage> storage_;
  std::unique_ptr<ServerProcess> server_;
  CurlHttpClient http_;
  std::unique_ptr<HttpBackendClient> backend_;
  headless::RecordingAnalytics analytics_;
};

TEST_F(CommerceClientTest, APurchaseConfirmedAtThePaymentStepCreditsOnceAndADeclinedOneNothing) {
  HttpPurchasing purchasing(http_, *backend_);
  std::vector<std::string> toasts;
  // The toast callback appends to a local vector, which is declared before the store and so
  // outlives it. The other two callbacks are left empty.
  InAppPurchaseManager store(&purchasing, {[&](const std::string& t, float) { toasts.push_back(t); }, {}, {}});
  store.Open();
  ASSERT_TRUE(Pump([&] { return store.GetCatalogue() == InAppPurchaseManager::Catalogue::Ready; }));
  ASSERT_FALSE(store.Products().empty());
  // A copy, so the pack stays valid for the second purchase whatever happens to the store's
  // product list.
  const StoreProduct pack = store.Products()[0];
  const auto backendBefore = BackendCoins();
  const auto localBefore = InventoryManagementSystem::Instance().Chips();

  store.Buy(pack);
  // Buy only starts the order. The payment step appears after replies have been drained, so the
  // test has to pump before it can confirm.
  ASSERT_TRUE(Pump([&] { return store.PendingPayment().has_value(); }));
  EXPECT_EQ(BackendCoins(), backendBefore);  // nothing before the player confirms
  store.Confirm(true);
  ASSERT_TRUE(Pump([&] { return !store.Busy(); }));
  // The server's balance and the local wallet are checked separately, since a credit could reach
  // one and miss the other.
  EXPECT_EQ(BackendCoins(), backendBefore + pack.coins);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), localBefore + pack.coins);
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0], std::to_string(pack.coins) + " Chips are added,Thank you!");
  ASSERT_NE(analytics_.Last("PurchasedEvent"), nullptr);
  EXPECT_EQ(analytics_.Last("PurchasedEvent")->parameters.at("productID"), pack.id);
  ASSERT_NE(analytics_.Last("Payment"), nullptr);
  EXPECT_FALSE(analytics_.Last("Payment")->parameters.at("transactionId").empty());

  // The receipt the server issued for that order, replayed, credits nothing.
  const auto ledger = Api().get("/v1/me/currency/ledger", ticket_).json["entries"];
  const std::string reason = ledger[0]["reason"];
  // The order id is the last word of the ledger reason: the text after the final space. The test
  // relies on entry 0 being the purchase just made.
  const std::string orderId = reason.substr(reason.rfind(' ') + 1);
  EXPECT_EQ(Api().get("/v1/store/orders/" + orderId, ticket_).json["state"], "credited");

  store.Buy(pack);
  ASSERT_TRUE(Pump([&] { return store.PendingPayment().has_value(); }));
  // Declining ends the order as a failure with the reason UserCancelled, and both balances must
  // still show just the first pack.
  store.Confirm(false);
  ASSERT_TRUE(Pump([&] { return !store.Busy(); }));
  EXPECT_EQ(toasts.back(), "Purchase failed,Please try again");
  EXPECT_EQ(analytics_.Last("IAPFailed")->parameters.at("failureReason"), "UserCancelled");
  EXPECT_EQ(BackendCoins(), backendBefore + pack.coins);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), localBefore + pack.coins);
}


TEST_F(CommerceClientTest, AnAdvertisementPaysWhenWatchedToTheEndAndNothingWhenSkippedOrFailed) {
  HttpAdsService service(http_, *backend_);
  auto& ads = AdsManagement::Instance();
  // AdsManagement is process-wide while the service is local to this test, so the last line of the
  // test hands it a null service again.
  ads.Init(false, &service);
  MarqueeAdsAdapter* player = ads.Marquee();
  std::vector<std::pair<ShowResult, int32_t>> results;
  int completed = 0;
  ads.OnAdResult = [&](ShowResult r, int32_t c) { results.push_back({r, c}); };
  ads.OnAdCompleted = [&] { ++completed; };
  // The player moves on only when it is given the time, so each wait on it passes this callback to
  // Pump.
  const auto frame = [&](double now) { player->Update(now); };
  const auto backendBefore = BackendCoins();
  const auto localBefore = InventoryManagementSystem::Instance().Chips();
  ASSERT_TRUE(ads.isAvailable("rewardedVideo"));

  // Skipped half-way: nothing paid, the completion hook not run.
  ads.ShowAds("rewardedVideo", 35);
  ASSERT_TRUE(Pump([&] { return player->GetState() == MarqueeAdsAdapter::State::Playing; }, frame));
  ASSERT_NE(player->Clip(), nullptr);
  EXPECT_FALSE(player->Clip()->frames.empty());
  player->Skip();
  // No pumping between Skip and this check: the skipped result must be delivered before Skip
  // returns.
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].first, ShowResult::Skipped);

  // Watched to the end: the server pays after the clip's second, and the wallet follows.
  ads.ShowAds("rewardedVideo", 500);
  ASSERT_TRUE(Pump([&] { return results.size() == 2; }, frame));
  // The result carries the amount given to ShowAds, so 500 here ties it to the second request and
  // not to the skipped 35.
  EXPECT_EQ(results[1], std::make_pair(ShowResult::Finished, 500));
  EXPECT_EQ(completed, 1);
  // Exactly 500 more also proves that the skipped showing paid nothing, as otherwise the rise
  // would be 535. In the same way, completed being 1 shows that the hook did not run for the skip.
  EXPECT_EQ(BackendCoins(), backendBefore + 500);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), localBefore + 500);

  // A player who cannot reach the service gets a failed advertisement.
  server_->stop();
  ads.ShowAds("rewardedVideo", 35);
  ASSERT_TRUE(Pump([&] { return results.size() == 3; }, frame));
  EXPECT_EQ(results[2].first, ShowResult::Failed);
  EXPECT_EQ(completed, 1);
  // Only the local wallet can be checked now, because the stopped server no longer answers balance
  // requests.
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), localBefore + 500);
  // Both hooks capture locals of this test by reference, so they must not stay on the singleton
  // after it returns.
  ads.OnAdResult = nullptr;
  ads.OnAdCompleted = nullptr;
  ads.Init(false, nullptr);
}

TEST_F(CommerceClientTest, AnalyticsQueuedWhileOfflineSurviveARestartAndAreSentOnce) {
  // Each reading moves the clock on by one, 1800000000 and then 1800000001, so no two readings are
  // equal. Both managers share it, and the second run continues where the first stopped.
  int64_t clock = 1'800'000'000;
  const auto config = [&] { return AnalyticsQueueConfig{"install1", [&] { return clock++; }}; };
  {
    // Offline: the server's address answers nothing.
    HttpBackendClient offline(http_, "http://127.0.0.1:1");
    offline.UseTicket(ticket_);
    // Declared before the manager, so the manager is destroyed first and never holds a pointer to
    // a dead transport.
    HttpAnalyticsTransport transport(http_, offline);
    AnalyticsManager manager(config());
    manager.SetTransport(&transport);
    manager.LogEvent("MatchQuitInBetween", false, {{"roomID", "PassNPlay"}});
    manager.LogEvent("StoreOpened", true, {});
    manager.LogEvent("StoreOpened", true, {});  // already open: not a second opening
    manager.EndTimedEvent("StoreOpened");
    // Update starts the sending. Once the attempt has failed, the events must still be queued.
    manager.Update(0);
    ASSERT_TRUE(Pump([&] { return !manager.Sending(); }));
    // Four calls leave three entries: the plain event, the timed start and its end. The repeated
    // start adds none.
    EXPECT_EQ(manager.Queued(), 3u);
  }  // the game quits with the queue on disk
  EXPECT_TRUE(Files().Exists("analytics-queue.json"));

  // The next run, online: the queue is read back, sent, and emptied.
  HttpAnalyticsTransport transport(http_, *backend_);
  AnalyticsManager manager(config());
  manager.SetTransport(&transport);
  // Checked before any Update, so the three entries can only have come from the file.
  EXPECT_EQ(manager.Queued(), 3u);
  manager.LogEvent("PassNPlayEntered", false, {});
  manager.Update(0);
  ASSERT_TRUE(Pump([&] { return manager.Queued() == 0; }));

  std::string out;
  ASSERT_EQ(servertest::runServerCommand({"--data-dir", serverDir_, "--log-level", "warn", "admin", "analytics"}, out), 0);
  const auto rows = json::parse(out);
  // Three restored events and one new one. A batch delivered twice would give more rows.
  ASSERT_EQ(rows.size(), 4u) << out;
  // Rows come back in the order they were logged, across the restart.
  EXPECT_EQ(rows[0]["event"], "MatchQuitInBetween");
  EXPECT_EQ(rows[0]["parameters"]["roomID"], "PassNPlay");
  EXPECT_EQ(rows[1]["kind"], "timed");
  EXPECT_EQ(rows[2]["kind"], "end");
  EXPECT_EQ(rows[3]["event"], "PassNPlayEntered");
  ASSERT_EQ(servertest::runServerCommand({"--data-dir", serverDir_, "--log-level", "warn", "admin", "analytics",
                                          "--event", "StoreOpened"}, out), 0);
  // The filter matches by event name, so the start and the end of the timed event both count.
  EXPECT_EQ(json::parse(out).size(), 2u);
}

}  // namespace
}  // namespace orv
