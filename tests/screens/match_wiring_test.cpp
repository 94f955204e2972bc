#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/account/GameConfig.h"
#include "game/core/GameInput.h"
#include "game/match/GameManagerDisplay.h"

namespace orv::test {
namespace {

// The display follows the real match controller through its callback lists.
TEST(MatchWiring, PassAndPlayBreakFoulAndGroupBannersReachTheQueue) {
  ScopedStore settings;
  GameConfig::ResetInstance();
  GameConfig::Instance().SetPlayer1Name("Ann");
  GameConfig::Instance().SetPlayer2Name("Bob");
  GameManager::ResetInstance();
  GameManager& gm = *GameManager::Instance();
  ManualClock clock;
  Scheduler sched(clock);
  NotificationQueue banners(sched);
  GameManagerDisplay view(gm);
  HUDScreenController hud(sched, view, banners);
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
  GameManager::ResetInstance();
  GameConfig::ResetInstance();
}

}  // namespace
}  // namespace orv::test
