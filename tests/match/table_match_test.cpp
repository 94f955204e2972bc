// Shots played on the simulated table and judged by the match controller, as in a match.
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/VectorMath.h"
#include "game/table/CollisionDetection.h"
#include "tests/match/MatchFixture.h"

namespace orv::test {
namespace {

class TableMatchTest : public MatchTest {
 public:
  bool AtRest() const {
    for (const Ball& b : table->balls) {
      if (b.id == BallId::CueBall ? b.resetDue : b.pocketed) continue;
      if (!IsZero(b.velocity)) return false;
    }
    return true;
  }
  // Strikes the cue ball, runs the table to rest and ends the shot as the stroke component does.
  bool Strike(Vector3 velocity) {
    GameInput::MoveCueBall = false;
    Ball& cue = table->CueBall();
    cue.velocity = velocity;
    cue.OnHit();
    for (int step = 0; step < 40000 && !AtRest(); ++step) StepTable(*table);
    EXPECT_TRUE(AtRest());
    if (cue.resetDue) cue.ResetCueBallPosition();
    return gm->OnTurnEnd(gm->CurrentTurn(), false);
  }
};

TEST_F(TableMatchTest, ARealBreakIsRecordedInTheOrderTheTableReportsIt) {
  StartPassAndPlay();
  TurnInfo judged;  // the record as it was judged (it is emptied right after)
  gm->OnTurnEndAction.Subscribe([&](Players) { judged = *gm->GetTurnInfo(); });
  Strike({0.0f, 0.0f, 5.0f});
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

TEST_F(TableMatchTest, ScratchIntoACornerGivesTheOpponentBallInHand) {
  StartPassAndPlay();
  LegalBreak();  // Bob to play, from a full rack that the cue ball will not reach
  const Vector3 rackPlace = table->CueBall().ballOriginalPosition;
  // From near pocket Two (negative x, negative z) straight into it.
  Ball& cue = table->CueBall();
  cue.ball.position = {-0.45f, cue.Position().y, -1.0f};
  cue.initialPositionBF = cue.lastInitialPositionBF = cue.ball.position;
  EXPECT_TRUE(Strike(Normalize(Vector3{-0.1f, 0.0f, -0.1f}) * 1.5f));
  EXPECT_EQ(gm->LastRule().foulType, FoulTypes::PocketedCueBall);
  EXPECT_EQ(messages.back().text, "Bob pocketed cue ball");
  EXPECT_TRUE(GameInput::MoveCueBall);
  EXPECT_EQ(gm->CurrentTurn(), Players::PlayerOne);
  EXPECT_FALSE(table->CueBall().pocketed);
  EXPECT_EQ(table->CueBall().Position(), rackPlace);
}

}  // namespace
}  // namespace orv::test
