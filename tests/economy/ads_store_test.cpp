// The store page's logic and the advertising manager over in-memory services: toasts, wallet
// and analytics of purchases and their failures, and the advertisement's skip, fail, finish and
// the reward set last.
#include "EconomyFixture.h"
#include "game/economy/AdsManagement.h"
#include "game/economy/InAppPurchaseManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/MarqueeAdsAdapter.h"

namespace orv::test {
namespace {

// Purchasing service that answers inside the call itself, so the line after Buy or Confirm already
// sees the outcome. The listener has to be set before InitiatePurchase or ConfirmPayment runs,
// because both call through it directly.
struct ScriptedPurchasing : IPurchasing {
  std::vector<StoreProduct> products{{"pack500", "Pouch", "$0.99", 0.99, "USD", 500}};
  std::vector<std::pair<PaymentRequest, bool>> answers;
  bool reachable = true;
  int fetches = 0;
  // Counts the attempt before looking at reachable, so failed fetches are counted too. On failure
  // the callback gets false with an empty list.
  void FetchProducts(std::function<void(bool, const std::vector<StoreProduct>&)> done) override {
    ++fetches;
    done(reachable, reachable ? products : std::vector<StoreProduct>{});
  }
  // Announces a payment waiting for an answer and stops there; the sale ends in ConfirmPayment,
  // where a test chooses between paying and declining.
  void InitiatePurchase(const StoreProduct& p) override { listener->OnPaymentConfirmation({"order1", p}); }
  void ConfirmPayment(const PaymentRequest& r, bool pay) override {
    answers.push_back({r, pay});
    if (pay) listener->OnPurchaseComplete({r.product, "T42", -1});
    else listener->OnPurchaseFailed(r.product, PurchaseFailureReason::UserCancelled);
  }
};

// Advertisement service with three separate points of failure: no advertisement available, the
// request refused, or the reward refused after the clip has played. Each is set by its own field,
// so a test can break one stage and leave the others working.
struct ScriptedAds : IAdsService {
  bool available = true;
  AdServiceError requestError = AdServiceError::None, claimError = AdServiceError::None;
  std::vector<int32_t> requestedCoins;
  bool Available() const override { return available; }
  // The clip is passed on even when requestError is set, so the receiver has to go by the error.
  // Its length of 3.0 is what the Update times in the test are measured against, and the coins
  // asked for come back unchanged in the clip.
  void RequestAd(const std::string& placement, int32_t coins, std::function<void(AdServiceError, const AdClip&)> done) override {
    requestedCoins.push_back(coins);
    AdClip clip{"token", "Orvanel Pool", placement, 3.0, coins, {{"#ff0000", "Play"}}};
    done(requestError, clip);
  }
  void ClaimReward(const AdClip& clip, std::function<void(AdServiceError, int32_t)> done) override {
    done(claimError, claimError == AdServiceError::None ? clip.coins : 0);
  }
};

class StoreAndAdsTest : public EconomyTest {
 protected:
  // The balance of 1000 is the base for every later total: one credit of 500 gives the 1500 that
  // the tests expect.
  void SetUp() override {
    EconomyTest::SetUp();
    InventoryManagementSystem::Instance().OverrideChips(1000);
    AdsManagement::Instance().Init(false, &ads);
    AdsManagement::Instance().OnAdResult = [this](ShowResult r, int32_t c) { results.push_back({r, c}); };
    AdsManagement::Instance().OnAdCompleted = [this] { ++completed; };
  }
  // The manager is a singleton that outlives this fixture. Its callbacks capture this and it was
  // given a pointer to ads, so all three are dropped before the members are destroyed.
  void TearDown() override {
    AdsManagement::Instance().OnAdResult = nullptr;
    AdsManagement::Instance().OnAdCompleted = nullptr;
    AdsManagement::Instance().Init(false, nullptr);
    EconomyTest::TearDown();
  }
  // The page reports through callbacks into the fixture, so a returned shop must not outlive the
  // test. The toast's float argument is ignored.
  InAppPurchaseManager Shop() {
    return InAppPurchaseManager(&purchasing, {[this](const std::string& t, float) { toasts.push_back(t); },
                                              [this] { ++roomRefreshes; }, {}});
  }
  ScriptedPurchasing purchasing;
  ScriptedAds ads;
  std::vector<std::string> toasts;
  int roomRefreshes = 0, completed = 0;
  std::vector<std::pair<ShowResult, int32_t>> results;
};

TEST_F(StoreAndAdsTest, APackOf500AddsItsCoinsWithTheToastAndTheAnalyticsAndAFailureChangesNothing) {
  auto shop = Shop();
  shop.Open();
  ASSERT_EQ(shop.GetCatalogue(), InAppPurchaseManager::Catalogue::Ready);
  shop.Buy(shop.Products()[0]);
  ASSERT_TRUE(shop.PendingPayment());
  shop.Confirm(true);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 1500);
  EXPECT_EQ(toasts, std::vector<std::string>{"500 Chips are added,Thank you!"});
  EXPECT_EQ(roomRefreshes, 1);
  EXPECT_EQ(analytics.Last("PurchasedEvent")->parameters.at("productID"), "pack500");
  const auto& pay = analytics.Last("Payment")->parameters;
  EXPECT_EQ(pay.at("transactionId"), "T42");
  EXPECT_EQ(pay.at("currency"), "USD");
  EXPECT_EQ(pay.at("quantity"), "1");

  // The second purchase starts from 1500, so an unchanged balance shows that a declined payment
  // neither adds coins nor takes back the earlier ones.
  shop.Buy(shop.Products()[0]);
  shop.Confirm(false);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 1500);
  EXPECT_EQ(toasts.back(), "Purchase failed,Please try again");
  // Compares the whole map, so an additional parameter would fail here, unlike the single lookups
  // for the successful payment.
  EXPECT_EQ(analytics.Last("IAPFailed")->parameters,
            (AnalyticsParameters{{"productID", "pack500"}, {"failureReason", "UserCancelled"}}));
  EXPECT_TRUE(backend.currencyCalls.empty());  // the store credits the backend, not the game
}

TEST_F(StoreAndAdsTest, AnUnreachableStoreIsAskedAgainOnlyOnRetry) {
  purchasing.reachable = false;
  auto shop = Shop();
  shop.Open();
  shop.Open();  // the page asks every frame
  EXPECT_EQ(shop.GetCatalogue(), InAppPurchaseManager::Catalogue::Unavailable);
  // Two calls to Open made one fetch: the failed answer is remembered, so a page that opens on
  // every frame doesn't flood the store.
  EXPECT_EQ(purchasing.fetches, 1);
  purchasing.reachable = true;
  shop.Retry();
  EXPECT_EQ(shop.GetCatalogue(), InAppPurchaseManager::Catalogue::Ready);
  EXPECT_EQ(shop.Products().size(), 1u);
}

// Each advertisement that ends adds one entry to results: skipped, finished, refused at the claim,
// refused at the request. That makes the four counted at the end, while completed rises for the
// finished one alone.
TEST_F(StoreAndAdsTest, AnAdvertisementPaysOnlyWhenPlayedToItsEnd) {
  auto* player = AdsManagement::Instance().Marquee();
  auto shop = Shop();
  shop.GetFreeRewards();
  EXPECT_EQ(analytics.Count("AdClicked"), 1u);
  ASSERT_EQ(player->GetState(), MarqueeAdsAdapter::State::Playing);
  EXPECT_EQ(ads.requestedCoins, std::vector<int32_t>{35});
  // Update takes a clock reading, not a step. The first call fixes the start at 10.0, so 12.9
  // means 2.9 of the clip's 3.0 have played.
  player->Update(10.0);
  player->Update(12.9);
  EXPECT_NEAR(player->Progress(), 2.9 / 3.0, 1e-9);
  player->Skip();
  EXPECT_EQ(results.back().first, ShowResult::Skipped);

  AdsManagement::Instance().ShowAds("rewardedVideo", 500);
  player->Update(20.0);
  // 23.0 - 20.0 is exactly the clip's length, so reaching the end counts as finished without
  // having to pass it.
  player->Update(23.0);
  EXPECT_EQ(results.back(), std::make_pair(ShowResult::Finished, 500));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 1500);

  ads.claimError = AdServiceError::DailyCap;  // the end reached, but the day's cap too
  AdsManagement::Instance().ShowAds("rewardedVideo", 35);
  player->Update(30.0);
  player->Update(33.0);
  EXPECT_EQ(results.back(), std::make_pair(ShowResult::Failed, 0));
  EXPECT_FALSE(AdsManagement::Instance().isAvailable("rewardedVideo"));  // till the next start

  // Starting the manager again lifts the block left by the daily cap; otherwise the next ShowAds
  // would do nothing and the network error would go untested.
  AdsManagement::Instance().Init(false, &ads);
  ads.requestError = AdServiceError::Network;
  AdsManagement::Instance().ShowAds("rewardedVideo", 35);
  // The request itself failed, so the result arrives without any Update call.
  EXPECT_EQ(results.back().first, ShowResult::Failed);
  ads.available = false;
  EXPECT_FALSE(AdsManagement::Instance().isAvailable("rewardedVideo"));
  AdsManagement::Instance().ShowAds("rewardedVideo", 35);  // not ready: nothing happens
  EXPECT_EQ(results.size(), 4u);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 1500);
}

}  // namespace
}  // namespace orv::test
