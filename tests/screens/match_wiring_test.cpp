#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/account/GameConfig.h"
#include "game/core/GameInput.h"
#include "game/screens/GameManagerDisplay.h"

namespace orv::test {
namespace {

// The real match controller, fresh settings and the match page's display on a manual clock;
// each test wires them itself.
struct MatchWiring : ::testing::Test {
  ~MatchWiring() override {
    GameManager::ResetInstance();
    GameConfig::ResetInstance();
  }
  static GameManager& FreshController() {
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
    return *GameManager::Instance();
  }

  ScopedMemorySettingsStore settings;
  GameManager& gm = FreshController();
  ManualClock clock = SixtyHzClock();
  Scheduler sched{clock};
  NotificationQueue banners{sched};
  GameManagerDisplay view{gm};
  HUDScreenController hud{sched, view, banners};
};

// The display follows the real match controller through its callback lists.
TEST_F(MatchWiring, PassAndPlayBreakFoulAndGroupBannersReachTheQueue) {
  GameConfig::Instance().SetPlayer1Name("Ann");
  GameConfig::Instance().SetPlayer2Name("Bob");
  std::vector<std::string> shown;
  {
    MatchDisplayWiring wiring(gm, hud);
    gm.GameMode = GameModes::PassAndPlay;
    gm.Init();
    gm.SetNames("Ann", "Bob");
    hud.Init();
    gm.OnTurnStart(Players::PlayerOne);
    // A break that touches nothing: no cue-ball contact, the turn passes with ball in hand.
    gm.OnTurnEnd(Players::PlayerOne, false);
    EXPECT_FALSE(GameInput::Inactive);
    std::string last;
    RunFor(clock, sched, 10.0, [&] {
      if (banners.IsShowing() && banners.Current() != last) shown.push_back(banners.Current());
      last = banners.IsShowing() ? banners.Current() : "";
    });
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"Ann is breaking", "Cue ball did not strike another ball",
                                             "Bob has a ball in hand"}));
  EXPECT_EQ(gm.OnTurnEndAction.Count(), 0u);  // the wiring unsubscribed
}

// Shots reported to the real controller: the racks follow the credited balls and the group banner
// names the player on turn.
TEST_F(MatchWiring, RacksAndGroupBannerFollowJudgedShots) {
  MatchDisplayWiring wiring(gm, hud);
  gm.GameMode = GameModes::PassAndPlay;
  gm.Init();
  gm.SetNames("Ann", "Bob");
  hud.Init();
  gm.OnTurnStart(Players::PlayerOne);
  // A legal break that drops nothing: the turn passes.
  gm.OnBallMoved(BallId::Ball5);
  gm.OnBallToBallContact(BallId::CueBall, BallId::Ball5);
  for (int i = 0; i < 4; ++i) gm.OnBallHitRail(BallId::Ball5);
  gm.OnTurnEnd(Players::PlayerOne, false);
  ASSERT_EQ(gm.CurrentTurn(), Players::PlayerTwo);
  banners.Clear();
  // Bob drops the 1 and the 3: solids are his and he shoots again.
  gm.OnBallMoved(BallId::Ball1);
  gm.OnBallToBallContact(BallId::CueBall, BallId::Ball1);
  gm.OnBallHitRail(BallId::Ball1);
  gm.OnPocketed(BallId::Ball1, PocketId::One);
  gm.OnPocketed(BallId::Ball3, PocketId::Two);
  gm.OnTurnEnd(Players::PlayerTwo, false);
  ASSERT_EQ(gm.CurrentTurn(), Players::PlayerTwo);
  EXPECT_EQ(banners.Current(), "Player 2 is solids");
  EXPECT_TRUE(hud.Panel(Players::PlayerTwo).IsFading());
  RunFor(clock, sched, 1.1);
  EXPECT_EQ(RackBalls(hud.Panel(Players::PlayerTwo)), Balls({2, 4, 5, 6, 7}));
  EXPECT_EQ(RackBalls(hud.Panel(Players::PlayerOne)), Balls({9, 10, 11, 12, 13, 14, 15}));
  // Bob drops a stripe first: it is credited to Ann and leaves her rack; the turn passes silently.
  gm.OnBallMoved(BallId::Ball10);
  gm.OnBallToBallContact(BallId::CueBall, BallId::Ball2);
  gm.OnBallHitRail(BallId::Ball10);
  gm.OnPocketed(BallId::Ball10, PocketId::Three);
  gm.OnTurnEnd(Players::PlayerTwo, false);
  RunFor(clock, sched, 1.1);
  EXPECT_EQ(RackBalls(hud.Panel(Players::PlayerOne)), Balls({9, 11, 12, 13, 14, 15}));
  EXPECT_EQ(RackBalls(hud.Panel(Players::PlayerTwo)), Balls({2, 4, 5, 6, 7}));
  EXPECT_EQ(gm.CurrentTurn(), Players::PlayerOne);
}

}  // namespace
}  // namespace orv::test
