/*
 * Checks the links between the real match controller and the parts that read it: the aim guide's
 * rules, the cue stick's pocket call and the cue look. Each test sets the mode, calls Init() and
 * starts a turn where it needs one, then looks at the result from the reader's side. GameManager
 * is a single shared instance, so it is reset around every test.
 */
#include <gtest/gtest.h>

#include "game/economy/CueStatsManager.h"
#include "game/match/GameManager.h"
#include "game/match/MatchBindings.h"
#include "tests/support/TableFixture.h"

namespace orv {
namespace {

class MatchBindings : public ::testing::Test {
 protected:
  void SetUp() override {
    GameManager::ResetInstance();
    // Fetched only after the reset, so the pointer belongs to the new instance.
    gm = GameManager::Instance();
  }
  void TearDown() override { GameManager::ResetInstance(); }
  GameManager* gm = nullptr;
};

TEST_F(MatchBindings, GuideRingFollowsTheMatchControllersGroups) {
  gm->GameMode = GameModes::PassAndPlay;
  gm->Init();
  gm->OnTurnStart(Players::PlayerOne);
  auto table = test::MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball11, 0.02f, 0.6f}});
  Transform cueParent;
  cueParent.position = table->CueBall().Position();
  GameManagerGuideContext ctx(*gm, [] { return false; }, [] { return 0.3f; });
  RayManager guide(*table, cueParent, ctx);

  guide.Update();
  EXPECT_EQ(guide.ringLook, RingLook::White);  // groups not assigned yet
  // Player one now has the solids, so Ball11 is in the opponent's group. The cue has not turned,
  // so the ring changes only after a forced recompute.
  gm->AssignBallTypesToPlayer(BallType::Solid);
  RayManager::ForceRecompute();
  guide.Update();
  EXPECT_EQ(guide.ringLook, RingLook::Red);
  EXPECT_EQ(guide.lineRenderer2[1], (guide.virtualBall.position + Vector3{0, GUIDE_RAISE, 0}));

  // A disposed match forgets the guide's rotation.
  EXPECT_NE(RayManager::lastRotation, -1.0f);
  gm->Dispose();
  EXPECT_EQ(RayManager::lastRotation, -1.0f);
}

TEST_F(MatchBindings, OnlineTheOtherSidesTurnIsWatchedInGrey) {
  gm->GameMode = GameModes::PlayOnline;
  gm->AIEnabled = true;
  gm->Init();
  gm->OnTurnStart(Players::PlayerTwo);
  EXPECT_TRUE(GuideRulesOf(*gm).watching);
  gm->OnTurnStart(Players::PlayerOne);
  EXPECT_FALSE(GuideRulesOf(*gm).watching);
  EXPECT_EQ(GuideRulesOf(*gm).player, Players::PlayerOne);
}

TEST_F(MatchBindings, PocketCallClosesTheRequest) {
  gm->GameMode = GameModes::PassAndPlay;
  gm->Init();
  gm->call8BallPot = true;
  IStickMatch& stickMatch = *gm;  // what the cue stick calls
  stickMatch.SetSelectedPocket(2);
  // The stick counts pockets from 0 and the match from 1, so index 2 is stored as 3.
  EXPECT_EQ(gm->selectedPocket, 3);
  EXPECT_FALSE(stickMatch.Call8BallPot());
}

TEST_F(MatchBindings, AgainstTheComputerTheStickShowsItsDefaultCueOnItsTurns) {
  gm->GameMode = GameModes::PlayOnline;
  gm->AIEnabled = true;
  gm->Init();
  gm->OnTurnStart(Players::PlayerOne);
  CueStatsManager::Instance().SetCurrentCueWithID(CueStatsManager::Instance().localCues.Cues.back().cueID);
  const int ownLook = CueStatsManager::Instance().CurrentCueMaterialId();
  // If this cue used look 0 as well, the checks below could not tell it from the computer's
  // default.
  ASSERT_NE(ownLook, 0);
  MatchCueLookSource source(*gm);
  CueStickProps props(64, source);
  props.Subscribe(&CueStatsManager::Instance().CueStickChanged, &gm->OnTurnEndAction, nullptr);
  EXPECT_EQ(props.CurrentLook(), ownLook);
  gm->OnTurnEnd(Players::PlayerOne, false);  // nothing hit: the turn passes to the computer
  ASSERT_EQ(gm->CurrentTurn(), Players::PlayerTwo);
  EXPECT_EQ(props.CurrentLook(), 0);
  // TearDown() resets only GameManager, so the cue chosen here would carry over into later tests.
  CueStatsManager::Instance().SetCurrentCueWithID(1);
}

}  // namespace
}  // namespace orv
