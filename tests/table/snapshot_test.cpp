/*
 * Takes snapshots of one table and applies them to another, checking that positions and the shot
 * record come through. Taking a snapshot also rounds the live table to four decimals, so the
 * sender goes on from the very numbers it hands over. Applying one returns an empty string on
 * success and some text on refusal, and a refused snapshot must leave the receiving table as it
 * was.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Rounding.h"
#include "game/table/TableSnapshot.h"
#include "tests/support/TableFixture.h"

namespace orv::test {
namespace {

// Compared exactly on purpose: a value passes only if rounding it again changes nothing.
bool FourDecimals(float v) { return R4(v) == v; }

TEST(Snapshot, TakeRoundsTheTableAndCopiesTheShotRecord) {
  Table t;
  t.Roll(0, {0.3f, 0.0f, 3.7f});
  t.RunToRest();
  t[12].pocketed = true;
  t.rec.pocketedBalls = {BallId::Ball12};
  t.rec.potReports.clear();
  t.rec.assignedInThisTurn = true;
  t.rec.breakData.AddBall(BallId::Ball12);
  // Rounds t in place as well, which is why the positions can be compared for equality below.
  const GameState s = TakeSnapshot(t.bm, &t.rec);
  size_t onTable = 0;
  // Counted, not taken to be 15, because the roll may have potted other balls too.
  for (const Ball& b : t.bm.balls) onTable += !b.pocketed;
  ASSERT_EQ(s.ballIds.size(), onTable);
  for (size_t i = 0; i < s.ballIds.size(); ++i) {
    EXPECT_NE(s.ballIds[i], 12);
    if (i > 0) {
      // Strictly rising ids also rule out a ball listed twice.
      EXPECT_LT(s.ballIds[i - 1], s.ballIds[i]);
    }
    EXPECT_EQ(s.ballPositions[i], t.bm.balls[static_cast<size_t>(s.ballIds[i])].ball.position);
  }
  for (const Ball& b : t.bm.balls) {
    EXPECT_TRUE(FourDecimals(b.ball.position.x) && FourDecimals(b.ball.position.z)) << static_cast<int>(b.id);
    EXPECT_EQ(b.initialPositionBF, R4(b.initialPositionBF));
  }
  EXPECT_EQ(s.movedBalls, t.rec.movedBalls);
  EXPECT_EQ(s.ballContactPair, t.rec.contactPairs);
  EXPECT_TRUE(s.ballAssignedInThisTurn);
  EXPECT_EQ(s.breakData.ballIds, std::vector<BallId>{BallId::Ball12});
  // A reset of the controller's shot record leaves a snapshot not yet sent intact.
  const size_t moved = s.movedBalls.size();
  t.rec.ClearShot();
  EXPECT_EQ(s.movedBalls.size(), moved);
  EXPECT_EQ(s.pocketedBalls, std::vector<BallId>{BallId::Ball12});
}

TEST(Snapshot, ApplyStopsARollingTableAndReplaysTheShotRecord) {
  Table shooter;
  shooter.Put(3, 0.1f, 0.2f);
  shooter[7].pocketed = true;
  // With no recorder given, the shot record is filled in by hand below.
  GameState s = TakeSnapshot(shooter.bm, nullptr);
  // Ball 7 is off the table and missing from ballIds, while the cue ball was potted but is still
  // listed there. The receiver must report both pots yet hide only ball 7.
  s.pocketedBalls = {BallId::Ball7, BallId::CueBall};
  s.movedBalls = {BallId::Ball3, BallId::Ball7};
  s.railHitBalls = {BallId::Ball3};
  s.ballContactPair = {{BallId::CueBall, BallId::Ball3}};
  s.ballAssignedInThisTurn = true;

  Table receiver;
  receiver.Roll(3, {1.0f, 0.0f, 0.4f});
  receiver.Step(3);
  // A leftover from before; it must be replaced by the snapshot's list, not added to.
  receiver.rec.movedBalls = {BallId::Ball9};
  ASSERT_EQ(ApplySnapshot(receiver.bm, s, &receiver.rec), "");
  const Ball& b3 = receiver[3];
  EXPECT_EQ(b3.velocity, Vector3::Zero());
  EXPECT_EQ(b3.ball.position, shooter[3].ball.position);
  EXPECT_EQ(b3.initialPositionBF, b3.ball.position);
  EXPECT_TRUE(receiver[7].pocketed && receiver[7].potComplete && !receiver[7].ball.visible);
  EXPECT_TRUE(receiver[0].ball.visible);  // the cue ball stands in ballIds, already put back
  EXPECT_EQ(receiver.rec.typeAssignmentsUndone, 1);
  EXPECT_EQ(receiver.rec.pocketedBalls, (std::vector<BallId>{BallId::Ball7, BallId::CueBall}));
  // The snapshot lists potted balls by id alone, so the replayed report has no pocket to name.
  EXPECT_EQ(receiver.rec.potReports[0].second, PocketId::None);
  EXPECT_EQ(receiver.rec.movedBalls, (std::vector<BallId>{BallId::Ball3, BallId::Ball7}));
  EXPECT_EQ(receiver.rec.railHitBalls, std::vector<BallId>{BallId::Ball3});
  EXPECT_EQ(receiver.rec.contactPairs.size(), 1u);
  // Any motion left over from the receiver's own roll would carry ball 3 off its spot here.
  receiver.Step(100);
  EXPECT_EQ(b3.ball.position, shooter[3].ball.position);
}

TEST(Snapshot, ApplyRejectsASnapshotThatDoesNotFitTheTable) {
  Table t;
  const GameState good = TakeSnapshot(t.bm, nullptr);
  struct Case {
    const char* what;
    void (*spoil)(GameState&);
  };
  // The table's ids run from 0 to 15, so 16 is the first one past the end.
  const Case cases[] = {
      {"id out of range", [](GameState& s) { s.ballIds[3] = 16; }},
      {"negative id", [](GameState& s) { s.ballIds[0] = -1; }},
      {"id twice", [](GameState& s) { s.ballIds[2] = s.ballIds[1]; }},
      {"short positions", [](GameState& s) { s.ballPositions.pop_back(); }},
      {"not finite", [](GameState& s) { s.ballPositions[0].x = std::nanf(""); }},
      {"pot of unknown ball", [](GameState& s) { s.pocketedBalls = {BallId::Ball40}; }},
      {"contact of unknown ball", [](GameState& s) { s.ballContactPair = {{BallId::CueBall, BallId::None}}; }},
  };
  for (const Case& c : cases) {
    GameState s = good;
    c.spoil(s);
    // Gives ball 5 a speed that a successful apply would have zeroed. Finding 0.5 still there
    // shows that the refusal came before the ball was touched, even when the fault sits late in
    // the snapshot, as in the contact list.
    t.Roll(5, {0.5f, 0.0f, 0.0f});
    const Vector3 before = t[5].ball.position;
    EXPECT_NE(ApplySnapshot(t.bm, s, &t.rec), "") << c.what;
    EXPECT_EQ(t[5].ball.position, before) << c.what;
    EXPECT_EQ(t[5].velocity.x, 0.5f) << c.what;
  }
}

}  // namespace
}  // namespace orv::test
