// Two devices play whole online matches through the loopback service, the computer's search at
// both seats; and the faults a player meets: a drop in mid-shot, a player who does not come
// back, a turn that runs out of time.
#include "tests/online/OnlineMatchFixture.h"

#include <algorithm>

#include "game/shot/TableWorld.h"

namespace orv {
namespace {

using test::OnlineMatchFixture;

class OnlineMatchSeeds : public OnlineMatchFixture, public ::testing::WithParamInterface<uint64_t> {};

TEST_P(OnlineMatchSeeds, WholeMatchEndsWithEqualTablesEveryTurnAndOneWinner) {
  StartMatch(GetParam());
  OnlineDevice& a = this->a();
  OnlineDevice& b = this->b();
  EXPECT_NE(a.Me(), b.Me());
  EXPECT_TRUE(a.Me() == Players::PlayerOne || b.Me() == Players::PlayerOne);
  ASSERT_TRUE(RunUntil([&] { return Over(); }, 4000.0)) << a.turnTables.size() << " turns";
  Run(1.0);  // the last acknowledgements arrive
  EXPECT_EQ(a.winner, b.winner);
  EXPECT_GT(a.turnTables.size(), 2u);
  ExpectSameTurnTables();
  EXPECT_EQ(a.strokes + b.strokes, static_cast<int>(a.turnTables.size()));  // one stroke a turn
  EXPECT_TRUE(a.Match().isGameover && b.Match().isGameover);
  EXPECT_FALSE(a.Connection().InGame || b.Connection().InGame);
  // Each tracked message sent was received once, and each receipt asked the service to drop it.
  EXPECT_EQ(a.Connection().sender.size(), b.Connection().receiver.size());
  EXPECT_EQ(b.Connection().sender.size(), a.Connection().receiver.size());
  EXPECT_EQ(hub.CacheRemovals(a.Connection().currentRoomId),
            static_cast<int>(a.Connection().receiver.size() + b.Connection().receiver.size()));
}

INSTANTIATE_TEST_SUITE_P(Seeds, OnlineMatchSeeds, ::testing::Values(1u, 2u, 3u, 4u));

TEST_F(OnlineMatchFixture, WatcherDroppedInMidShotComesBackAndTheShotCompletes) {
  StartMatch();
  OnlineDevice& a = this->a();
  OnlineDevice& b = this->b();
  // The break first, then the drop in the second shot.
  ASSERT_TRUE(RunUntil([&] { return a.turnTables.size() >= 2 && b.turnTables.size() >= 2; }, 200.0));
  const size_t turns = a.turnTables.size();
  OnlineDevice& watcher = Watcher();
  ASSERT_TRUE(RunUntil([&] { return watcher.World()->cue.inSimulation; }, 60.0));
  ASSERT_TRUE(watcher.World()->cue.resetDue);  // replaying: its resting table not sent yet
  hub.DropLink(watcher.Client());
  const double droppedAt = clock.Now();
  // The replay ends while the link is down, so its SimulationComplete is lost.
  ASSERT_TRUE(RunUntil([&] { return !watcher.World()->cue.resetDue; }, 20.0));
  EXPECT_EQ(watcher.Connection().matchingStatus, MatchingStatus::ReConnect);
  hub.RestoreLink(watcher.Client());
  ASSERT_TRUE(RunUntil([&] { return a.turnTables.size() > turns && b.turnTables.size() > turns; }, 20.0));
  EXPECT_LT(clock.Now() - droppedAt, 25.0);
  EXPECT_TRUE(log.Has("Resending 1 match message"));
  EXPECT_EQ(a.winner, Players::None);
  EXPECT_EQ(b.winner, Players::None);
  ExpectSameTurnTables();
  // Play goes on to the end.
  ASSERT_TRUE(RunUntil([&] { return Over(); }, 4000.0));
  EXPECT_EQ(a.winner, b.winner);
  ExpectSameTurnTables();
}

TEST_F(OnlineMatchFixture, PlayerGoneLongerThanTheLimitLosesAndTheOtherWins) {
  StartMatch();
  OnlineDevice& a = this->a();
  OnlineDevice& b = this->b();
  ASSERT_TRUE(RunUntil([&] { return a.turnTables.size() >= 2 && b.turnTables.size() >= 2; }, 200.0));
  hub.DropLink(b.Client());
  const double droppedAt = clock.Now();
  ASSERT_TRUE(RunUntil([&] { return Over(); }, 40.0));
  EXPECT_NEAR(clock.Now() - droppedAt, 25.0, 0.2);
  EXPECT_EQ(a.winner, a.Me());
  EXPECT_EQ(b.winner, a.Me());
  EXPECT_EQ(a.Connection().matchingStatus, MatchingStatus::OpponentQuit);
  EXPECT_EQ(b.Connection().matchingStatus, MatchingStatus::Disconnected);  // PlayerQuit, then the requested disconnect
  EXPECT_NE(std::find(a.statuses.begin(), a.statuses.end(), MatchingStatus::OpponentLeft), a.statuses.end());
  EXPECT_NE(std::find(b.statuses.begin(), b.statuses.end(), MatchingStatus::PlayerQuit), b.statuses.end());
  EXPECT_TRUE(log.Has("No Reconnection possible") || log.Has("reconnect failed"));
}

TEST_F(OnlineMatchFixture, TurnClockRunningOutOnTheShootersSideHandsTheTurnOver) {
  StartMatch();
  OnlineDevice& a = this->a();
  OnlineDevice& b = this->b();
  OnlineDevice& shooter = Shooter();
  OnlineDevice& other = Watcher();
  shooter.playing = false;
  const size_t turns = a.turnTables.size();
  ASSERT_TRUE(RunUntil([&] { return a.turnTables.size() > turns && b.turnTables.size() > turns; }, 45.0));
  EXPECT_GT(clock.Now(), 40.0);
  ExpectSameTurnTables();
  EXPECT_EQ(a.turnTables.back().onTurn, other.Me());
  // Both judged the timer foul; only the timed-out device said so.
  for (OnlineDevice* d : {&a, &b}) EXPECT_EQ(d->Match().LastRule().foulType, FoulTypes::NoCueBallContact) << d->Name();
  auto sent = [](OnlineDevice& d) {
    int n = 0;
    for (const auto& e : d.Connection().sender) n += e.multiplayerEventCode == MultiplayerEventCodes::TurnEndTimerExpire;
    return n;
  };
  EXPECT_EQ(sent(shooter), 1);
  EXPECT_EQ(sent(other), 0);
  EXPECT_EQ(shooter.strokes + other.strokes, 0);
}

}  // namespace
}  // namespace orv
