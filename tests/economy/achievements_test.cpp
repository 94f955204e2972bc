/*
 * Exercises the process-wide AchievementManager, from its JSON definitions to counters, unlock
 * events, claims and display rows. Reports raise a per-group counter in the settings store, and
 * that counter is measured against the maximum of each definition in the group. A claim then pays
 * chips and XP and records the id in both the store and the backend. Several tests write counters
 * or the claimed list straight into the store to reach a state quickly; the claimed list must then
 * be reloaded with FillClaimedAchievements.
 */
#include <gtest/gtest.h>

#include "game/account/PersistentConstants.h"
#include "game/core/DataError.h"
#include "game/economy/InventoryManagementSystem.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

// Ids 1 and 2 are two tiers of group 9, the Challenger counter, with maximums of 10 and 50. Group
// 5 is KingOfPots and group 10 is FirstTaste. Only ids 2 and 4 give XP.
constexpr const char* DEFINITIONS = R"({"Achievements":[
  {"id":1,"groupID":9,"achievementName":"Rookie","achievementReward":100,"achievementXP":0,"achievementMaximumProgression":10},
  {"id":2,"groupID":9,"achievementName":"Contender","achievementReward":500,"achievementXP":40,"achievementMaximumProgression":50},
  {"id":3,"groupID":5,"achievementName":"Potter","achievementReward":300,"achievementXP":0,"achievementMaximumProgression":100},
  {"id":4,"groupID":10,"achievementName":"First Taste","achievementReward":50,"achievementXP":5,"achievementMaximumProgression":1}]})";

class Achievements : public EconomyTest {
 protected:
  void SetUp() override {
    // The base class goes first, as it installs the store and backend and clears the manager
    // before the definitions are loaded.
    EconomyTest::SetUp();
    manager.Init(DEFINITIONS);
    handle = manager.OnAchievementUnlocked.Subscribe([this](int32_t id) { unlocked.push_back(id); });
  }
  void TearDown() override {
    // The manager outlives the fixture and the handler captures this, so a handler left behind
    // would write into a destroyed object.
    manager.OnAchievementUnlocked.Unsubscribe(handle);
    EconomyTest::TearDown();
  }
  AchievementManager& manager = AchievementManager::Instance();
  std::vector<int32_t> unlocked;
  CallbackList<int32_t>::Handle handle = 0;
};

TEST_F(Achievements, TiersUnlockOnceEach) {
  // Single steps meet both maximums exactly, at 10 and at 50. The 51st report shows that going
  // past a tier does not announce it again.
  for (int match = 1; match <= 51; ++match) manager.ReportAchievementToGroupWithID(AchievementType::Challenger, 1);
  EXPECT_EQ(unlocked, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(manager.GetAchievementCountFor(AchievementType::Challenger), 51);
  // The backend receives the counter as text under the same key the store uses.
  EXPECT_EQ(backend.LastPlayerData(AchievementCountKey(AchievementType::Challenger)), "51");
  // The increment flushes the store: a killed process keeps the counter.
  store.DropUnsaved();
  EXPECT_EQ(manager.GetAchievementCountFor(AchievementType::Challenger), 51);
}

TEST_F(Achievements, OneReportCanCrossATierAndSetToOneOnlyOnce) {
  // 95 + 7 = 102 jumps over the maximum of 100 without ever equalling it. The unlock therefore
  // depends on crossing the value, and the counter keeps the excess.
  store.SetInt(AchievementCountKey(AchievementType::KingOfPots), 95);
  manager.ReportAchievementToGroupWithID(AchievementType::KingOfPots, 7);
  EXPECT_EQ(unlocked, std::vector<int32_t>{3});
  EXPECT_EQ(manager.GetAchievementCountFor(AchievementType::KingOfPots), 102);
  manager.ReportAchievementToGroupWithID(AchievementType::FirstTaste);
  // The second report changes nothing: the counter stays at 1 and id 4 is not announced again.
  manager.ReportAchievementToGroupWithID(AchievementType::FirstTaste);
  EXPECT_EQ(unlocked, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(manager.GetAchievementCountFor(AchievementType::FirstTaste), 1);
  // A group without definitions only counts.
  manager.ReportAchievementToGroupWithID(AchievementType::SpinMaster, 4);
  EXPECT_EQ(manager.GetAchievementCountFor(AchievementType::SpinMaster), 4);
}

TEST_F(Achievements, ClaimPaysOnceAndOnlyWhenUnlocked) {
  auto& wallet = InventoryManagementSystem::Instance();
  // Starting from zero lets the wallet be checked as an exact total at the end.
  store.SetInt(K::Chips, 0);
  XPDataRoot t;
  // The fixture builds the player stats from empty XP data, so this test supplies a small table
  // before claiming an achievement that gives XP.
  t.xpData = {100, 1000};
  t.factor1 = 1;
  t.ranks = {{1}, {"Bronze"}};
  PlayerStatsManager::Instance().Build(XPData(t));

  // The counter is written directly, with no report and no unlock event: whether a claim is
  // allowed follows from the stored count alone.
  store.SetInt(AchievementCountKey(AchievementType::Challenger), 49);
  EXPECT_FALSE(manager.ClaimAchievementReward(2));  // 49 of 50: not yet
  store.SetInt(AchievementCountKey(AchievementType::Challenger), 50);
  EXPECT_TRUE(manager.ClaimAchievementReward(2));
  EXPECT_FALSE(manager.ClaimAchievementReward(2));  // a second press pays nothing
  // Tiers can be claimed in any order. A count of 50 also satisfies the lower tier's 10.
  EXPECT_TRUE(manager.ClaimAchievementReward(1));
  // An unknown id is refused with false, not an exception.
  EXPECT_FALSE(manager.ClaimAchievementReward(77));

  // 500 for id 2 and 100 for id 1. The refused claims add nothing, and the XP of 40 comes from id
  // 2 alone.
  EXPECT_EQ(wallet.Chips(), 600);
  EXPECT_EQ(PlayerStatsManager::Instance().CurrentXP(), 40);
  // Ids are kept in the order they were claimed, not sorted.
  EXPECT_EQ(store.GetString(K::AchievementClaimed), "2,1");
  EXPECT_EQ(backend.LastPlayerData(K::AchievementClaimed), "2,1");
  EXPECT_EQ(backend.LastStatistic(K::StatXP), 40);
  // One currency call for each successful claim, so the three refusals never reached the backend.
  ASSERT_EQ(backend.currencyCalls.size(), 2u);
  EXPECT_EQ(backend.currencyCalls[0].amount, 500);
  EXPECT_TRUE(backend.currencyCalls[0].add);
  // The claimed set survives a restart.
  manager.FillClaimedAchievements();
  EXPECT_TRUE(manager.HasClaimed(2));
  EXPECT_TRUE(manager.HasClaimed(1));
}

TEST_F(Achievements, RowsShowProgressClaimableAndClaimed) {
  struct Case {
    int32_t counter;
    bool claimed;
    AchievementRow::State state;
    const char* button;
    const char* percent;
  };
  const Case cases[] = {
      {3, false, AchievementRow::State::InProgress, "3/10", "30%"},
      {29, false, AchievementRow::State::InProgress, "29/50", "58%"},
      {10, false, AchievementRow::State::Claimable, "CLAIM REWARD", "100%"},
      // A claim shows even when a backend override put the counter below the maximum.
      {2, true, AchievementRow::State::Claimed, "CLAIMED", "20%"},
  };
  for (const auto& c : cases) {
    store.SetInt(AchievementCountKey(AchievementType::Challenger), c.counter);
    store.SetString(K::AchievementClaimed, c.claimed ? "1" : "");
    // The claimed set is held in memory, so a list written straight to the store has no effect
    // until it is reloaded.
    manager.FillClaimedAchievements();
    // Only the counter of 29 is read against id 2, giving 29/50 = 58%. Against id 1 it would
    // already be past the maximum of 10.
    const int32_t id = c.counter == 29 ? 2 : 1;
    const auto row = manager.RowFor(id);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->state, c.state) << c.counter;
    EXPECT_EQ(row->buttonText, c.button);
    EXPECT_EQ(row->percentText, c.percent);
    EXPECT_EQ(row->buttonEnabled, c.state == AchievementRow::State::Claimable);
    // Id 1 gives 0 XP and id 2 gives 40, so the XP label shows only for id 2.
    EXPECT_EQ(row->showXP, id == 2);
  }
  // An unknown id gives no row.
  EXPECT_FALSE(manager.RowFor(99));
}

TEST_F(Achievements, FractionalMaximumIsWrittenShortest) {
  // Init replaces the earlier definitions. This one also leaves out achievementXP, which is
  // therefore optional.
  manager.Init(R"({"Achievements":[{"id":5,"groupID":6,"achievementName":"Half Spin","achievementReward":10,
                                    "achievementMaximumProgression":2.5}]})");
  store.SetInt(AchievementCountKey(AchievementType::SpinMaster), 1);
  const auto row = manager.RowFor(5);
  ASSERT_TRUE(row);
  // The maximum is printed as 2.5, without padding zeros, and 1 / 2.5 gives 40%.
  EXPECT_EQ(row->buttonText, "1/2.5");
  EXPECT_EQ(row->percentText, "40%");
}

TEST_F(Achievements, LoginOverridesAndTheClaimedSet) {
  // The return value says whether the key belongs to an achievement counter, not whether the value
  // was used: a value that is not a number still returns true but stores nothing.
  EXPECT_TRUE(manager.OverrideAchievements(AchievementCountKey(AchievementType::KingOfPots), "abc"));
  EXPECT_FALSE(store.HasKey(AchievementCountKey(AchievementType::KingOfPots)));
  EXPECT_TRUE(manager.OverrideAchievements(AchievementCountKey(AchievementType::KingOfPots), "17"));
  EXPECT_EQ(manager.GetAchievementCountFor(AchievementType::KingOfPots), 17);
  // A key that is not an achievement counter returns false, so a caller can tell that it was not
  // handled here.
  EXPECT_FALSE(manager.OverrideAchievements("com.vantorel.gameswon", "3"));

  manager.OverrideAchievementClaimed(K::AchievementClaimed, "");
  EXPECT_TRUE(manager.ClaimedAchievements().empty());
  manager.OverrideAchievementClaimed(K::AchievementClaimed, "3,x,4");  // a bad item is skipped
  EXPECT_EQ(manager.ClaimedAchievements(), (std::vector<int32_t>{3, 4}));
}

// A plain TEST is enough, since Parse is static. Each input breaks one thing: a group of 12, a
// maximum of 0, a missing name, and an object where the list should be. The expected path counts
// entries from 0.
TEST(AchievementDefinitions, BadDefinitionsNameTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"Achievements":[{"id":1,"groupID":12,"achievementName":"A","achievementReward":1,"achievementMaximumProgression":1}]})",
       "Achievements[0].groupID"},
      {R"({"Achievements":[{"id":1,"groupID":1,"achievementName":"A","achievementReward":1,"achievementMaximumProgression":0}]})",
       "Achievements[0].achievementMaximumProgression"},
      {R"({"Achievements":[{"id":1,"groupID":1,"achievementReward":1,"achievementMaximumProgression":1}]})",
       "Achievements[0].achievementName"},
      {R"({"Achievements":{}})", "Achievements"},
  };
  for (const auto& [json, field] : cases) {
    try {
      AchievementManager::Parse(json, "AchievementsData.json");
      // Reached only when Parse accepts the bad input. ADD_FAILURE records it and lets the
      // remaining cases run.
      ADD_FAILURE() << "accepted " << json;
    } catch (const DataError& e) {
      EXPECT_EQ(e.Field(), field) << e.what();
    }
  }
}

}  // namespace
}  // namespace orv::test
