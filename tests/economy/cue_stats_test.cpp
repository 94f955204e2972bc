/*
 * Runs CueStatsManager on the shipped catalogue through a first start, purchases, a restart and
 * damaged data. Init joins the catalogue with the stored collection and settles the current cue;
 * later purchases and shot counts go to the store, and purchases reach the backend's player data
 * too. A second manager on the same store therefore stands for a restarted game. The wallet is a
 * shared singleton, so the chips are put in the store before anything is bought.
 */
#include <gtest/gtest.h>

#include "game/platform/Files.h"
#include "game/account/PersistentConstants.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/DataCheck.h"
#include "game/economy/InventoryManagementSystem.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

class CueStats : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    catalogue = ReadShippedTable("CueSticksData.json");
  }
  std::string Key(const char* k) { return store.GetString(k).value_or("<absent>"); }
  // Keeps the order of the list, so the comparisons check the order of the cues as well as which
  // ones are there.
  std::vector<int> Ids(const std::vector<Cue>& list) {
    std::vector<int> out;
    for (const auto& c : list) out.push_back(c.cueID);
    return out;
  }
  CueStatsManager cues;  // a fresh manager per test, on the shipped catalogue
  std::string catalogue;
};

TEST_F(CueStats, FreshInstallUsesTheStarterCue) {
  int changed = 0;
  // Subscribed before Init, because Init itself announces the starting cue and a later subscriber
  // would miss it.
  cues.CueStickChanged.Subscribe([&] { ++changed; });
  cues.Init(catalogue);
  EXPECT_EQ(cues.CurrentCueID(), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(Ids(cues.GetAllOwnedCues()), std::vector<int>{1});
  EXPECT_EQ(Key(K::CurrentCueIDs), "1");
  EXPECT_EQ(Key(K::Price), "0");
  EXPECT_EQ(Key(K::ActiveCueID), "1");
  EXPECT_EQ(Key(K::AutoRecharge), "");
  EXPECT_EQ(backend.LastPlayerData(K::CurrentCueIDs), "1");
}

TEST_F(CueStats, BuyUseAndRestart) {
  store.SetInt(K::Chips, 10000);
  cues.Init(catalogue);
  EXPECT_EQ(cues.BuyCue(7), CuePurchaseResult::Bought);  // 8,000 coins
  EXPECT_EQ(cues.BuyCue(7), CuePurchaseResult::AlreadyOwned);
  EXPECT_EQ(cues.BuyCue(8), CuePurchaseResult::NotEnoughCoins);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 2000);
  EXPECT_EQ(Key(K::CurrentCueIDs), "1,7");
  EXPECT_EQ(Key(K::Price), "0,8000");
  EXPECT_EQ(Key(K::AutoRecharge), "7");
  EXPECT_EQ(backend.LastPlayerData(K::Price), "0,8000");
  EXPECT_EQ(OfflineCoinsDeducted(), 8000);

  ASSERT_TRUE(cues.SetCurrentCueWithID(7));
  cues.UpdateShotsPlayed(7, 25);
  // Both owned cues now stand at 25 shots, which sets up the tie; one more shot on cue 1 then
  // decides it the other way.
  cues.UpdateShotsPlayed(1, 25);
  EXPECT_EQ(cues.GetCueStickWithMostShots(), "Copper Crown");  // a tie goes to the later entry
  cues.UpdateShotsPlayed(1, 26);
  EXPECT_EQ(cues.GetCueStickWithMostShots(), "Oakline");
  cues.UpdateShotsPlayed(1, 25);
  EXPECT_FLOAT_EQ(cues.getFormula(7), 0.5f);
  EXPECT_EQ(cues.GetStatFigure(7, 11).percentText, "50%");

  // Shares no members with cues, so the ownership, selection and shots it reports must have come
  // from the store.
  CueStatsManager restarted;
  restarted.Init(catalogue);
  EXPECT_EQ(restarted.CurrentCueID(), 7);
  EXPECT_TRUE(restarted.IsPurchased(7));
  EXPECT_EQ(restarted.GetShotsPlayed(7), 25);
  // With true the list is cut down to owned cues; with false it holds the whole class, here 7, 8
  // and 9.
  EXPECT_EQ(Ids(restarted.GetChampionCueSticks(true)), std::vector<int>{7});
  EXPECT_EQ(Ids(restarted.GetChampionCueSticks(false)), (std::vector<int>{7, 8, 9}));
  EXPECT_EQ(Ids(restarted.GetBeginnerCueSticks(true)), std::vector<int>{1});
  // Two fewer than the catalogue: the starter and cue 7 are owned.
  EXPECT_EQ(restarted.GetNonOwnedCues().size(), restarted.GetAllCues().size() - 2);
}

TEST_F(CueStats, BadCatalogueOrUnknownActiveCueFallsBack) {
  // Cue 99 is owned and active in the store but unknown to the catalogue. Init falls back to cue 1
  // and writes that choice back, so the bad id doesn't return at the next start.
  store.SetString(K::CurrentCueIDs, "1,99");
  store.SetString(K::ActiveCueID, "99");
  cues.Init("{not json");
  EXPECT_EQ(cues.GetAllCues().size(), 12u);  // the shipped catalogue stays
  EXPECT_EQ(cues.CurrentCueID(), 1);
  EXPECT_EQ(Key(K::ActiveCueID), "1");
}

TEST_F(CueStats, ChangesBeforeInitKeepTheStoredCollection) {
  store.SetString(K::CurrentCueIDs, "1,4");
  store.SetString(K::Price, "0,2500");
  // Init hasn't run, so the manager must read the stored lists before it adds to them. Starting
  // from an empty or default collection would overwrite cue 4 and its price.
  cues.PurchaseCueWithId(9, 15000);
  EXPECT_EQ(Key(K::CurrentCueIDs), "1,4,9");
  EXPECT_EQ(Key(K::Price), "0,2500,15000");
}

}  // namespace
}  // namespace orv::test
