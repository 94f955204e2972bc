// Every shot ends within MAX_SHOT_STEPS fixed steps, the same way on the shooter's device and on
// the receiver's: a ball that would never rest is stopped where it is and the shot ends as usual.
#include <gtest/gtest.h>

#include <cmath>

#include "game/table/TableSnapshot.h"
#include "tests/shot/ShotFixture.h"

namespace orv {
namespace {

// A cue ball on cloth without friction and cushions that take nothing, struck down the middle of
// the table from end to end: it never rests.
void Frictionless(test::ShotTable& t) {
  t.Only({{0, {0.0f, -0.6f}}});
  t[0].FRICTION = 0.0f;
  t[0].ENERGY_LOSS_AT_CUSHION = 1e30f;
}

TEST(StepBound, AShotThatNeverRestsEndsAtTheBoundAlikeOnBothDevices) {
  test::ShotTable shooter;
  Frictionless(shooter);
  shooter.cueValues = {4.0f, 0.15f};
  const int steps = shooter.Shoot({0.0f, 0.0f, 1.0f}, 0.8f, {0.0f, 0.0f}, 3 * MAX_SHOT_STEPS);
  EXPECT_EQ(steps, MAX_SHOT_STEPS);
  EXPECT_FALSE(shooter.cue.resetDue);
  EXPECT_FALSE(shooter.cue.isHit);
  ASSERT_EQ(shooter.rec.turnEnds.size(), 1u);
  const Ball& cue = shooter[0];
  EXPECT_EQ(cue.velocity, Vector3::Zero());
  EXPECT_EQ(cue.initialAngularVelocity, Vector3::Zero());
  EXPECT_LE(std::fabs(cue.ball.position.x), HALF_BREATH);
  EXPECT_LE(std::fabs(cue.ball.position.z), HALF_LENGTH);
  // It stays where the bound stopped it.
  const Vector3 stopped = cue.ball.position;
  shooter.Tick();
  EXPECT_EQ(shooter[0].ball.position, stopped);

  // The receiver replays the stroke record and ends at the same step with the same table.
  test::ShotTable receiver;
  Frictionless(receiver);
  receiver.rec.mode = GameModes::PlayOnline;
  ASSERT_TRUE(receiver.cue.Simulate());
  EXPECT_EQ(receiver.RunShot(3 * MAX_SHOT_STEPS), MAX_SHOT_STEPS);
  ASSERT_EQ(receiver.net.simulationComplete.size(), 1u);
  const GameState& mine = shooter.cue.myGameState;
  const GameState& theirs = receiver.net.simulationComplete.front();
  EXPECT_EQ(theirs.ballIds, mine.ballIds);
  EXPECT_EQ(theirs.ballPositions, mine.ballPositions);
}

}  // namespace
}  // namespace orv
