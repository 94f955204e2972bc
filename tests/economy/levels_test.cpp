/*
 * Covers the XP a level costs, the leagues, and how PlayerStatsManager turns earned XP into
 * levels. XPData answers from its table for the first levels and from a growth formula beyond it;
 * AddXP subtracts those costs one level at a time and stores the remainder. The parser's errors
 * and the pace of the shipped table come last. Tests of AddXP need the fixture because it writes
 * to the store, while the others work on plain values.
 */
#include <gtest/gtest.h>

#include "game/platform/Files.h"
#include "game/account/PersistentConstants.h"
#include "game/core/DataError.h"
#include "game/economy/DataCheck.h"
#include "game/economy/XPData.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

// magic scales the entries of the table, while f1 and f2 shape the formula beyond it. The leagues
// start at levels 1, 10 and 20.
XPDataRoot Table(float magic, std::vector<int32_t> xp, float f1 = 100.0f, float f2 = 1.2f) {
  XPDataRoot r;
  r.magicFactor = magic;
  r.factor1 = f1;
  r.factor2 = f2;
  r.xpData = std::move(xp);
  r.ranks = {{1, 10, 20}, {"Bronze", "Silver", "Gold"}};
  return r;
}

TEST(XPRequirement, SinglePrecisionProductRoundedHalfToEven) {
  struct Case {
    float magic;
    int32_t base;
    int32_t expected;
  };
  // 1.5 x 5 = 7.5 rounds up to the even 8; 0.5 x 5 = 2.5 rounds down to the even 2.
  for (const Case c : {Case{1.5f, 250, 375}, Case{1.5f, 5, 8}, Case{0.5f, 5, 2}, Case{0.5f, 7, 4}, Case{1.1f, 10, 11},
                      // 0.1f x 25 is exactly 2.5 in single precision (2.50000004 in double): 2.
                      Case{0.1f, 25, 2}}) {
    // The entry for level n stands at index n - 1, so the base under test goes second and is read
    // as level 2.
    const XPData data(Table(c.magic, {100, c.base}));
    EXPECT_EQ(data.GetXPForLevel(2), c.expected) << c.magic << " x " << c.base;
  }
  EXPECT_EQ(RoundHalfEven(-2.5), -2);
  EXPECT_EQ(RoundHalfEven(3.5), 4);
  // A result too large for 32 bits is held at the maximum, where a plain conversion would be
  // undefined.
  EXPECT_EQ(RoundHalfEven(1e12), INT32_MAX);
}

// The table ends at level 2, so from level 3 on the cost is factor1 x factor2^(level - 1),
// rounded. Very high levels stop at INT32_MAX.
TEST(XPRequirement, BeyondTheTableUsesTheGeometricFormula) {
  const XPData data(Table(1.0f, {100, 250}, 100.0f, 1.2f));
  EXPECT_EQ(data.GetXPForLevel(3), 144);  // 1.2^2 x 100
  EXPECT_EQ(data.GetXPForLevel(4), 173);  // 172.8
  EXPECT_EQ(data.GetXPForLevel(0), 100);  // below 1 counts as level 1
  EXPECT_EQ(data.GetXPForLevel(100000), INT32_MAX);
}

// A league begins at its own minimum level, so level 9 is still Bronze and level 10 is Silver. The
// first and last leagues are their own neighbours at the ends, and a name that matches none leads
// to the first league.
TEST(Leagues, CurrentAndNeighbours) {
  const XPData data(Table(1.0f, {100}));
  EXPECT_EQ(data.GetCurrentRank(1), "Bronze");
  EXPECT_EQ(data.GetCurrentRank(9), "Bronze");
  EXPECT_EQ(data.GetCurrentRank(10), "Silver");
  EXPECT_EQ(data.GetCurrentRank(99), "Gold");
  EXPECT_EQ(data.GetCurrentRank(0), "Bronze");
  EXPECT_EQ(data.GetNextRank("Gold"), "Gold");
  EXPECT_EQ(data.GetNextRank("Bronze"), "Silver");
  EXPECT_EQ(data.GetNextRank("silver"), "Bronze");  // names compare case-sensitively
  EXPECT_EQ(data.GetPreviousRank("Bronze"), "Bronze");
  EXPECT_EQ(data.GetPreviousRank("Gold"), "Silver");
  EXPECT_EQ(data.GetMinLevelForRank("Silver"), 10);
}

class AddXPTest : public EconomyTest {};

TEST_F(AddXPTest, TwoLevelsAtOnceKeepTheRemainder) {
  auto& stats = PlayerStatsManager::Instance();
  stats.Build(XPData(Table(1.0f, {100, 30, 50, 80})));
  stats.AddXP(10);
  EXPECT_EQ(stats.CurrentLevel(), 1);
  stats.AddXP(75);  // 85: 30 to level 2, 50 to level 3, 5 left
  EXPECT_EQ(stats.CurrentLevel(), 3);
  EXPECT_EQ(stats.CurrentXP(), 5);
  EXPECT_EQ(store.GetInt(K::CurrentLevel), 3);
  EXPECT_EQ(store.GetInt(K::CurrentXP), 5);
  // The bar is measured against the cost of the next level: 5 of the 80 that level 4 takes.
  EXPECT_FLOAT_EQ(stats.GetXPFillValue(), 5.0f / 80.0f);
}

TEST_F(AddXPTest, LevelUpAndLeagueUpAfterAMatch) {
  auto& stats = PlayerStatsManager::Instance();
  XPDataRoot t = Table(1.0f, {100, 30, 50, 80});
  // Silver is moved down to level 3, so that one gain changes the level alone and the next changes
  // the league too.
  t.ranks = {{1, 3}, {"Bronze", "Silver"}};
  stats.Build(XPData(t));
  // The flag sits on a shared singleton, so it is cleared here to keep an earlier test from
  // deciding the result.
  stats.isLeagueUpdated = false;
  // CheckLevelUp compares the present level with this snapshot, so it has to be taken before the
  // XP is added. It serves two checks: 10 XP isn't enough for level 2's 30, and 10 + 25 = 35 is.
  auto before = stats.SnapshotLevel();
  stats.AddXP(10);
  EXPECT_FALSE(stats.CheckLevelUp(before));
  stats.AddXP(25);  // level 2, still Bronze
  EXPECT_TRUE(stats.CheckLevelUp(before));
  EXPECT_FALSE(stats.isLeagueUpdated);
  before = stats.SnapshotLevel();
  stats.AddXP(50);  // level 3: Silver
  EXPECT_TRUE(stats.CheckLevelUp(before));
  EXPECT_TRUE(stats.isLeagueUpdated);
}

// With no table built no level has a price, so the XP piles up and the climbing loop must not run.
TEST_F(AddXPTest, NoTableNeverClimbs) {
  auto& stats = PlayerStatsManager::Instance();
  stats.AddXP(1000);
  EXPECT_EQ(stats.CurrentLevel(), 1);
  EXPECT_EQ(stats.CurrentXP(), 1000);
}

TEST(XPDataFactory, BadTablesNameTheField) {
  struct Case {
    const char* json;
    const char* field;
  };
  // Each row has one fault. A cost of 0 is refused, both rank lists must have the same length, and
  // a league may not start at the same level as the one before it.
  const Case cases[] = {
      {R"({"Factor1":1,"Factor2":1.1,"XPData":[1],"Ranks":{"levels":[1],"name":["A"]}})", "MagicFactor"},
      {R"({"MagicFactor":1,"Factor1":1,"Factor2":1.1,"XPData":[1,"x"],"Ranks":{"levels":[1],"name":["A"]}})", "XPData[1]"},
      {R"({"MagicFactor":1,"Factor1":1,"Factor2":1.1,"XPData":[1,0],"Ranks":{"levels":[1],"name":["A"]}})", "XPData[1]"},
      {R"({"MagicFactor":1,"Factor1":1,"Factor2":1.1,"XPData":[1],"Ranks":{"levels":[1,5],"name":["A"]}})", "Ranks.name"},
      {R"({"MagicFactor":1,"Factor1":1,"Factor2":1.1,"XPData":[1],"Ranks":{"levels":[5,5],"name":["A","B"]}})", "Ranks.levels[1]"},
      {R"({"MagicFactor":1,"Factor1":1,"Factor2":1.1,"XPData":[1]})", "Ranks"},
  };
  for (const auto& c : cases) {
    try {
      XPDataFactory::Parse(c.json, "XPData.json");
      ADD_FAILURE() << "accepted " << c.json;
    } catch (const DataError& e) {
      EXPECT_EQ(e.Field(), c.field) << e.what();
      EXPECT_EQ(e.Source(), "XPData.json");
    }
  }
  // Text that isn't JSON at all raises the same exception type, so a caller needs one handler.
  EXPECT_THROW(XPDataFactory::Parse("{not json", "XPData.json"), DataError);
}

TEST(ShippedLevels, ClimbTakesWeeksAndHasSixLeagues) {
  const XPData data(XPDataFactory::Parse(ReadShippedTable("XPData.json"), "XPData.json"));
  const auto& ranks = data.Root().ranks;
  ASSERT_GE(ranks.name.size(), 6u);
  // A busy day is about forty matches at the best room's win XP.
  const int64_t busyDay = 40 * 160;
  int64_t toTop = 0;
  // Adds up the cost from level 2 to the start of the last league but one; level 1 is left out
  // because players begin there. The check for six names above keeps the index size() - 2 in
  // range.
  for (int32_t l = 2; l <= ranks.levels[ranks.levels.size() - 2]; ++l) toTop += data.GetXPForLevel(l);
  EXPECT_GT(toTop, 14 * busyDay) << "the top leagues must take weeks";
}

}  // namespace
}  // namespace orv::test
