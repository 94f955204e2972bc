// Shots struck and simulated on the table, handed on by the stroke component and judged by the
// match controller, as in a match.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/VectorMath.h"
#include "game/platform/FixedStep.h"
#include "tests/match/MatchFixture.h"

namespace orv::test {
namespace {

// The stroke component in front of the controller: it strikes, watches the table and hands each
// shot on, and it counts the offline turn clock.
class StrokeMatchTest : public MatchTest {
 public:
  void SetUp() override {
    MatchTest::SetUp();
    cue = &world->cue;
  }
  // Fixed steps as the window runs them, the cue ball in hand while the controller allows it.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) world->FixedStep({GameInput::MoveCueBall});
  }
  // Releases the cue along direction at power and steps until the shot has been handed on.
  void Stroke(Vector3 direction, float power) {
    cue->SetAimDirection(direction);
    cue->OnShotRelease(power);
    for (int i = 0; i < 40000 && cue->resetDue; ++i) Steps(1);
    ASSERT_FALSE(cue->resetDue);
  }
  CueController* cue = nullptr;
};

TEST_F(StrokeMatchTest, TheTurnClockEndsAnUnplayedTurnAfterFortySeconds) {
  StartPassAndPlay();
  const int fortySeconds = static_cast<int>(40.0f / FIXED_STEP);
  Steps(fortySeconds - 2);
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerOne);
  Steps(4);
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerTwo);
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::NoCueBallContact);
  EXPECT_EQ(messages.back().text, "Cue ball did not strike another ball");
  EXPECT_TRUE(gm->isBreak);  // Bob breaks now
  EXPECT_TRUE(GameInput::MoveCueBall);
  EXPECT_LT(gm->GetTimeElapsed(), 0.1f);
}

TEST_F(StrokeMatchTest, ARealBreakIsRecordedInTheOrderTheTableReportsIt) {
  StartPassAndPlay();
  Steps(100);
  TurnInfo judged;  // the record as it was judged (it is emptied right after)
  gm->OnTurnEndAction.Subscribe([&](Players) { judged = *gm->GetTurnInfo(); });
  log.clear();
  Stroke(Vector3::Forward(), 1.0f);
  EXPECT_EQ(log.front(), "handOff");  // ball in hand ends with the stroke
  EXPECT_LT(gm->GetTimeElapsed(), 0.1f);  // the clock stopped at the stroke and restarts for the next turn
  ASSERT_FALSE(judged.ballContactPairs.empty());
  EXPECT_EQ(judged.ballContactPairs.front(), (BallContactPair{BallId::CueBall, BallId::Ball1}));  // the apex, full
  EXPECT_EQ(judged.movedBalls.front(), BallId::Ball1);
  EXPECT_TRUE(std::find(judged.movedBalls.begin(), judged.movedBalls.end(), BallId::CueBall) == judged.movedBalls.end());
  const bool scratched = std::find(judged.pocketedBalls.begin(), judged.pocketedBalls.end(), BallId::CueBall) !=
                         judged.pocketedBalls.end();
  if (!scratched) {
    EXPECT_EQ(gm->LastRule().foulType, judged.railHitBalls.size() < 4 ? FoulTypes::Break : FoulTypes::None);
  }
  EXPECT_FALSE(gm->isBreak);
  // The break record holds exactly the balls that are off the table.
  const std::vector<BallId>& dropped = gm->GetBreakData().BallIds();
  EXPECT_EQ(dropped, judged.pocketedBalls);
  for (const Ball& b : table->balls) {
    if (b.id == BallId::CueBall) continue;
    const bool inRecord = std::find(dropped.begin(), dropped.end(), b.id) != dropped.end();
    EXPECT_EQ(b.pocketed, inRecord) << ToInt(b.id);
  }
}

TEST_F(StrokeMatchTest, ScratchIntoACornerGivesTheOpponentBallInHand) {
  StartPassAndPlay();
  LegalBreak();  // Bob to play, from a full rack that the cue ball will not reach
  const Vector3 rackPlace = table->CueBall().ballOriginalPosition;
  // From near pocket Two (negative x, negative z) straight into it.
  Ball& cueBall = table->CueBall();
  cueBall.ball.position = {-0.45f, cueBall.Position().y, -1.0f};
  cueBall.initialPositionBF = cueBall.lastInitialPositionBF = cueBall.ball.position;
  Stroke(Normalize(Vector3{-0.1f, 0.0f, -0.1f}), 0.3f);
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::PocketedCueBall);
  EXPECT_EQ(messages.back().text, "Bob pocketed cue ball");
  EXPECT_TRUE(GameInput::MoveCueBall);
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerOne);
  EXPECT_FALSE(table->CueBall().pocketed);
  EXPECT_EQ(table->CueBall().Position(), rackPlace);
}

}  // namespace
}  // namespace orv::test
