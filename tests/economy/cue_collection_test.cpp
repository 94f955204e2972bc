/*
 * Checks how the owned cues travel between UserCollections and the stored comma-separated lists,
 * and how a purchase changes them. Deserialize builds one entry per cue from parallel lists of
 * ids, prices and shots, plus lists naming the active and the recharging cues. Changes stay in
 * memory until Serialize writes them back, so the tests serialize before they read a key. The last
 * test covers the arithmetic behind the stat bars, which needs no store.
 */
#include <gtest/gtest.h>

#include "game/account/PersistentConstants.h"
#include "game/economy/CueCollection.h"
#include "game/economy/CuePurchase.h"
#include "game/economy/InventoryManagementSystem.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

class CueCollectionTest : public EconomyTest {
 protected:
  // The marker keeps a key that was never written apart from one that holds a value.
  std::string Key(const char* k) { return store.GetString(k).value_or("<absent>"); }
};

TEST_F(CueCollectionTest, FreshInstallOwnsTheStarterCue) {
  UserCollections c = UserCollections::Deserialize();
  ASSERT_EQ(c.entries.size(), 1u);
  EXPECT_EQ(c.entries[0].CueID, 1);
  EXPECT_EQ(c.entries[0].Price, 0);
  EXPECT_TRUE(c.entries[0].Active);
  EXPECT_FALSE(c.entries[0].AutoRecharge);  // the default list holds only 0
  c.Serialize();
  EXPECT_EQ(Key(K::CurrentCueIDs), "1");
  EXPECT_EQ(Key(K::Price), "0");
  EXPECT_EQ(Key(K::ActiveCueID), "1");
  EXPECT_EQ(Key(K::ShotsPlayed), "0");
  EXPECT_EQ(Key(K::AutoRecharge), "");
}

TEST_F(CueCollectionTest, PurchasesAndSelectionInTheStoredForm) {
  store.SetInt(K::Chips, 5000);
  UserCollections c = UserCollections::Deserialize();
  // BuyCue calls this once the purchase is accepted. It changes c as well as the store, so the
  // next c.IsPurchased(7) returns true and the second attempt is refused.
  auto add = [&](int32_t id, int32_t price) {
    c.Add(id, price);
    c.Serialize();
  };
  EXPECT_EQ(BuyCue(7, "Ash Classic", 3000, c.IsPurchased(7), add), CuePurchaseResult::Bought);
  EXPECT_EQ(BuyCue(7, "Ash Classic", 3000, c.IsPurchased(7), add), CuePurchaseResult::AlreadyOwned);
  // 5000 - 3000 leaves 2000, which is short of 2500, so neither the wallet nor the lists change.
  EXPECT_EQ(BuyCue(12, "Storm", 2500, c.IsPurchased(12), add), CuePurchaseResult::NotEnoughCoins);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 2000);
  EXPECT_EQ(Key(K::CurrentCueIDs), "1,7");
  EXPECT_EQ(Key(K::Price), "0,3000");
  EXPECT_EQ(Key(K::AutoRecharge), "7");
  EXPECT_EQ(Key(K::ShotsPlayed), "0,0");
  // The backend was unreachable: the price is owed rather than handed back at the next login.
  EXPECT_EQ(OfflineCoinsDeducted(), 3000);
  ASSERT_EQ(backend.currencyCalls.size(), 1u);
  EXPECT_EQ(backend.currencyCalls[0].amount, 3000);
  const auto* e = analytics.Last("CuePurhcased");
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->parameters.at("cueID"), "7");
  EXPECT_EQ(e->parameters.at("cueName"), "Ash Classic");

  c.SetActive(7);
  c.SetShotsPlayed(7, 25);
  c.Serialize();
  EXPECT_EQ(Key(K::ActiveCueID), "7");
  EXPECT_EQ(Key(K::ShotsPlayed), "0,25");
  const UserCollections back = UserCollections::Deserialize();
  // Selecting cue 7 also cleared the starter's flag: one cue is active at a time. Entries keep the
  // order of purchase, so index 0 is the starter and index 1 is cue 7.
  EXPECT_FALSE(back.entries[0].Active);
  EXPECT_TRUE(back.entries[1].Active);
  EXPECT_EQ(back.GetShotsPlayed(7), 25);
  // An id that isn't owned reads as zero shots and is no error.
  EXPECT_EQ(back.GetShotsPlayed(99), 0);
}

// The lists can differ in length or hold text that is not a number, and reading them must still
// give one complete entry per valid id.
TEST_F(CueCollectionTest, OddStoredListsReadSafely) {
  struct Case {
    const char* ids;
    const char* prices;
    const char* shots;
    const char* recharge;
    std::vector<int32_t> expectIds;
    std::vector<int32_t> expectPrices;
    std::vector<bool> expectRecharge;
  };
  // Prices pair with the ids that survive, not with their places in the text: in "1,x,12" the x is
  // dropped, so 12 becomes the second cue and takes the second price, 500. A missing price reads
  // as 0. Recharge goes by id, so "12" marks cue 12 wherever it stands.
  const Case cases[] = {
      {"1,12", "0", "0,3", "12", {1, 12}, {0, 0}, {false, true}},          // short price list
      {"1,x,12", "0,500", "0,0", "", {1, 12}, {0, 500}, {false, false}},   // bad id skipped
      {"1,12", "0,abc", "0,0", "1", {1, 12}, {0, 0}, {true, false}},       // bad price list
      {"", "", "", "", {}, {}, {}},
  };
  for (const auto& c : cases) {
    store.SetString(K::CurrentCueIDs, c.ids);
    store.SetString(K::Price, c.prices);
    store.SetString(K::ShotsPlayed, c.shots);
    store.SetString(K::AutoRecharge, c.recharge);
    const UserCollections col = UserCollections::Deserialize();
    std::vector<int32_t> ids, prices;
    std::vector<bool> recharge;
    for (const auto& e : col.entries) {
      ids.push_back(e.CueID);
      prices.push_back(e.Price);
      recharge.push_back(e.AutoRecharge);
    }
    EXPECT_EQ(ids, c.expectIds) << c.ids;
    EXPECT_EQ(prices, c.expectPrices) << c.ids;
    EXPECT_EQ(recharge, c.expectRecharge) << c.ids;
  }
}

// The fill is level x formula / 11, and the formula falls from 1 at no shots to 0 at 50. Level 2
// after 28 shots gives 2 x 0.44 / 11 = 0.08. The fill isn't clamped, so past 50 shots it turns
// negative.
TEST(CueFigures, BarsRunDownOverTheShotThreshold) {
  struct Case {
    int32_t level;
    int32_t shots;
    float fill;
    const char* text;
  };
  // The formula is a float, so 44/50 arrives as 0.87999999: the text still shows the 8 % that
  // 1 x 0.88 / 11 is, and a cue past the threshold truncates towards zero (-20 %, not -21 %).
  for (const Case c : {Case{11, 0, 1.0f, "100%"}, Case{11, 25, 0.5f, "50%"}, Case{5, 0, 5.0f / 11.0f, "45%"},
                       Case{11, 50, 0.0f, "0%"}, Case{1, 6, 0.08f, "8%"}, Case{2, 28, 0.08f, "8%"},
                       Case{11, 9, 0.82f, "82%"}, Case{7, 0, 7.0f / 11.0f, "63%"}, Case{11, 60, -0.2f, "-20%"}}) {
    const CueStatFigure f = CueStatFigureFor(c.level, CueFormula(c.shots));
    EXPECT_FLOAT_EQ(f.fill, c.fill) << c.level << " " << c.shots;
    EXPECT_EQ(f.percentText, c.text);
  }
}

}  // namespace
}  // namespace orv::test
