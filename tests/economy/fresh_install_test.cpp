/*
 * Plays one whole match on the shipped tables to show that wallet, statistics, achievements and
 * backend agree with one another. The order is that of a real match: check the entry, charge the
 * fee, record the result, pay the prize, claim the achievement. Expected amounts are worked out
 * from the loaded tables, so rebalancing the data doesn't break the test.
 */
#include <gtest/gtest.h>

#include "game/platform/Files.h"
#include "game/economy/DataCheck.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomFees.h"
#include "tests/economy/EconomyFixture.h"

namespace orv::test {
namespace {

// A new install with the shipped tables plays its first room match and wins it.
class FreshInstall : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    PlayerStatsManager::Instance().Build(*XPDataFactory::Create(ReadShippedTable("XPData.json")));
    AchievementManager::Instance().Init(ReadShippedTable("AchievementsData.json"));
    InventoryManagementSystem::Instance().Build(ReadShippedTable("Inventory.json"));
    rooms = RoomManagerFactory::Create(ReadShippedTable("RoomData.json"));
  }
  std::shared_ptr<RoomData> rooms;
};

TEST_F(FreshInstall, FirstRoomMatchWon) {
  auto& wallet = InventoryManagementSystem::Instance();
  auto& stats = PlayerStatsManager::Instance();
  const int32_t start = wallet.Chips();
  EXPECT_EQ(stats.CurrentLevel(), 1);
  EXPECT_EQ(stats.CurrentXP(), 0);
  EXPECT_EQ(stats.CurrentRank(), "Bronze");
  const Room room = rooms->GetAllOnlineRoomDetailsList(OptionType::Vs).front();
  ASSERT_EQ(CheckRoomEntry(room, wallet.Chips(), true).result, RoomEntryCheck::Result::Ok);

  // Set before the fee is charged; with the backend out of reach the fee would be recorded as
  // owed, and OfflineCoinsDeducted would not be 0.
  backend.reachable = true;
  ASSERT_TRUE(ChargeOnlineEntryFee(room, 0, false, false));
  MatchOutcome match;
  // The second player keeps the default record with no score, which is what makes this a perfect
  // win.
  match.players[0] = {7, 7, 0, BallType::Solid, {}, true};
  stats.OnGameOver(Players::PlayerOne, room, 7, match);
  GivePrizeAmountToWinner(RoomPrize(room, 0));

  // With a fee of 100 and a factor of 2, for example, the wallet ends at start - 100 + 200. The
  // achievement's coins aren't in it yet, because the claim comes later.
  EXPECT_EQ(wallet.Chips(), start - room.costDetails.EntryFee + room.costDetails.EntryFee * room.costDetails.PrizeFactor);
  EXPECT_EQ(OfflineCoinsDeducted(), 0);
  EXPECT_EQ(stats.PerfectWins(), 1);
  EXPECT_EQ(stats.GetXPForCurrentRoom(), room.xp.Win);
  // The first win unlocks the FirstTaste tier, which can be claimed for its coins.
  const auto firstTaste = AchievementManager::Instance().GetAchievementWithGroupID(AchievementType::FirstTaste);
  ASSERT_FALSE(firstTaste.empty());
  EXPECT_TRUE(AchievementManager::Instance().ClaimAchievementReward(firstTaste[0].id));
  // The backend's balance holds the changes alone, not the starting chips: the prize less the fee,
  // plus the claimed reward.
  EXPECT_EQ(backend.balance, room.costDetails.EntryFee * (room.costDetails.PrizeFactor - 1) +
                                 firstTaste[0].achievementReward);
}

}  // namespace
}  // namespace orv::test
