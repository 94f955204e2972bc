/*
 * Exercises one player's panel against a fake match and a hand-advanced 60 Hz clock, with the
 * outcome read back through the panel's view. Ball data goes in with the shot's balls already
 * credited; the panel fades those balls and then closes the rack up, or rebuilds it at once when
 * only the 8 is left. The turn timer is sampled by Update alone, so timer cases set the fake's
 * elapsed time and call it by hand. Fades and chat bubbles need time to pass on the clock and
 * scheduler together.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/match/PlayerController.h"

namespace orv::test {
namespace {

// The scheduler and the panel are built on references to the members above them, so the
// declaration order matters.
struct PanelFixture : ::testing::Test {
  ManualClock clock = SixtyHzClock();
  Scheduler sched{clock};
  FakeMatch match;
  PlayerController panel{sched, match, Players::PlayerOne};
};

struct ShiftCase {
  const char* name;
  BallType group;
  // Includes the balls of the shot itself, so the slot calculation must not count those as already
  // gone.
  std::vector<BallId> credited;  // after the shot
  std::vector<BallId> shot;
  std::vector<int> slots;
};

// A slot is the ball's place among its group's balls still on screen before the shot. Solid 5 is
// fifth in its group; with 1 and 2 gone earlier it stands at index 2. When 3 and 1 drop together,
// 3 keeps index 2, because 1 is still drawn during the fade. Results follow the order of the shot.
TEST(PlayerControllerRack, SlotsOfBallsDroppedThisShot) {
  const ShiftCase cases[] = {
      {"first ball of the rack", BallType::Solid, Balls({1}), Balls({1}), {0}},
      {"two in one shot keep their on-screen slots", BallType::Solid, Balls({1, 3}), Balls({3, 1}), {2, 0}},
      {"earlier credits below shift the slot", BallType::Solid, Balls({1, 2, 5}), Balls({5}), {2}},
      {"earlier credits above do not shift", BallType::Stripe, Balls({15, 9}), Balls({9}), {0}},
      {"opponent's balls in the shot are ignored", BallType::Stripe, Balls({10}), Balls({3, 10}), {1}},
      {"cue ball and 8 are ignored", BallType::Solid, Balls({4}), Balls({0, 8, 4}), {3}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlayerController::GetIndicesOfBallsToAnimate(c.group, c.credited, c.shot), c.slots) << c.name;
  }
}

TEST_F(PanelFixture, FadeRunsOneSecondThenRackClosesUpInGroupOrder) {
  match.credited[0] = Balls({2, 5});
  panel.SetBallData(BallType::Solid, match.credited[0], Balls({5, 2}));
  RunFor(clock, sched, 0.5);
  EXPECT_NEAR(panel.View().rack[1].alpha, 0.5f, 0.05f);  // ball 2's slot
  EXPECT_NEAR(panel.View().rack[4].alpha, 0.5f, 0.05f);  // ball 5's slot
  EXPECT_EQ(panel.View().rack[0].alpha, 1.0f);
  // 0.5 + 0.6 = 1.1 s, just past the one-second fade, so the rebuilt rack is already in place.
  RunFor(clock, sched, 0.6);
  EXPECT_FALSE(panel.IsFading());
  EXPECT_EQ(RackBalls(panel), Balls({1, 3, 4, 6, 7}));
  EXPECT_EQ(panel.View().rack.size(), 5u);
}

TEST_F(PanelFixture, LastThreeBallsInOneShotLeaveTheEightAlone) {
  panel.ReadjustAndSetData(BallType::Stripe, Balls({9, 10, 11, 12}));
  ASSERT_EQ(RackBalls(panel), Balls({13, 14, 15}));
  panel.SetBallData(BallType::Stripe, Balls({9, 10, 11, 12, 13, 14, 15}), Balls({13, 14, 15}));
  EXPECT_FALSE(panel.IsFading());  // on the 8: rebuilt at once
  EXPECT_EQ(RackBalls(panel), Balls({8}));
  EXPECT_EQ(panel.View().rack.size(), 1u);
}

TEST_F(PanelFixture, GameOverStopsRackChanges) {
  panel.ReadjustAndSetData(BallType::Solid, {});
  panel.GameOver();
  panel.SetBallData(BallType::Solid, Balls({1}), Balls({1}));
  // Twice the length of a fade, so a change that was merely delayed would show as well.
  RunFor(clock, sched, 2.0);
  EXPECT_EQ(RackBalls(panel).size(), 7u);
}

TEST_F(PanelFixture, TimerRingAndBadge) {
  struct Case {
    float elapsed;
    bool badge;
    const char* text;
    float fill;
  };
  // The turn lasts 40 s and the ring shows what is left: at 30.5 s, 9.5 / 40 = 0.2375. The badge
  // appears only after 30 s, not at 30 exactly, and drops the fraction, so 9.5 reads "9". Past 40
  // s both stay at zero.
  const Case cases[] = {
      {0.0f, false, "", 1.0f}, {20.0f, false, "", 0.5f}, {30.0f, false, "", 0.25f},
      {30.5f, true, "9", 0.2375f}, {39.9f, true, "0", 0.0025f}, {40.0f, true, "0", 0.0f}, {45.0f, true, "0", 0.0f},
  };
  for (const auto& c : cases) {
    match.elapsed = c.elapsed;
    panel.Update();
    EXPECT_EQ(panel.View().timeLeftBGVisible, c.badge) << c.elapsed;
    if (c.badge) {
      EXPECT_EQ(panel.View().timerText, c.text) << c.elapsed;
    }
    EXPECT_NEAR(panel.View().timerFill, c.fill, 1e-4f) << c.elapsed;
    EXPECT_FALSE(panel.View().isGray);
  }
  // Elapsed is still 45 from the last case, yet the panel shows a full ring, because the turn
  // belongs to the other player.
  match.turn = Players::PlayerTwo;
  panel.Update();
  EXPECT_TRUE(panel.View().isGray);
  EXPECT_EQ(panel.View().timerFill, 1.0f);
  EXPECT_FALSE(panel.View().timeLeftBGVisible);
}

TEST_F(PanelFixture, OnlineRingExpiryReportedOnce) {
  struct RoomMatch : FakeMatch {
    float online = 0.0f;
    bool OnlineRoomJoined() const override { return true; }
    float OnlineTurnElapsed() const override { return online; }
  } online;
  online.mode = GameModes::PlayOnline;
  PlayerController p(sched, online, Players::PlayerOne);
  int expired = 0;
  p.onTimerExpire = [&] { ++expired; };
  online.elapsed = 39.0f;  // the offline clock is not read between people
  p.Update();
  EXPECT_FALSE(p.View().timeLeftBGVisible);  // myTurn not set yet
  p.SetMyTurn(true);
  // 40 - 35.2 = 4.8 s left, shown as "4".
  online.online = 35.2f;
  p.Update();
  EXPECT_EQ(p.View().timerText, "4");
  online.online = 41.0f;
  // The first update past 40 s reports the expiry and ends the turn; with the turn over, the
  // second has nothing to report.
  p.Update();
  p.Update();
  EXPECT_EQ(expired, 1);
  EXPECT_FALSE(p.MyTurn());
  EXPECT_FALSE(p.View().timeLeftBGVisible);
}

TEST_F(PanelFixture, BubbleReplacesTheOtherAndHidesAfterThreeSeconds) {
  panel.EnableReceivedEmoji("emoji_3");
  RunFor(clock, sched, 2.0);
  panel.EnableReceivedMessage("Nice shot!");
  EXPECT_FALSE(panel.View().emojiBubbleVisible);
  EXPECT_TRUE(panel.View().messageBubbleVisible);
  // Now 4 s in: the emoji's hide was due at 3 s, the message's is due at 5 s.
  RunFor(clock, sched, 2.0);  // the first bubble's hide was cancelled
  EXPECT_TRUE(panel.View().messageBubbleVisible);
  RunFor(clock, sched, 1.1);
  EXPECT_FALSE(panel.View().messageBubbleVisible);
}

}  // namespace
}  // namespace orv::test
