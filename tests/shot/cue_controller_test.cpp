/*
 * Strikes balls on in-memory tables and checks the speed, spin, turn clock and end of a stroke,
 * then checks that a second table can replay it exactly. A release stores the stroke record in the
 * CueHitInfoManager singleton, and Simulate reads it from there, so tests that replay must set
 * that record just before the call. The shooter compares the replayed snapshot with its own and
 * answers with a proceed or a denial. The later tests do the same through the headless runner.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Rounding.h"
#include "game/platform/FixedStep.h"
#include "tests/shot/ShotFixture.h"

namespace orv::test {
namespace {

TEST(Stroke, FollowDrawBandsRestartAtPointTwentyEightF) {
  const float F = 4.0f, S = 0.2f;
  struct Case {
    float speed, k;
  };
  // With F = 4 and S = 0.2 the edge is at speed 1.12. The factor falls from 0.04 at rest to 0 just
  // below the edge, jumps back to 0.04 on it, reaches 0.1 at 1.68, and stays at 0.2 from 4
  // upwards. nextafter gives the closest float under the edge, so a comparison that is off by one
  // side is caught.
  for (const Case c : {Case{0.0f, 0.2f * S}, Case{std::nextafter(0.28f * F, 0.0f), 0.0f}, Case{0.28f * F, 0.2f * S},
                       Case{0.42f * F, 0.5f * S}, Case{F, S}, Case{2.0f * F, S}}) {
    EXPECT_NEAR(CueController::FollowDrawFactor(c.speed, F, S), c.k, 1e-6f) << c.speed;
  }
  // At half speed the expected factor is 0.035 * 0.2 = 0.007.
  EXPECT_NEAR(CueController::SideFactor(F / 2, F, S), 0.035f * S, 1e-7f);
}

TEST(Stroke, TopSpeedIsTheCuesForceOrThreeAndAHalfWhenAssisted) {
  struct Case {
    bool tutorial, ai;
    Players turn;
    float power, speed;
  };
  ShotTable probe;
  const float F = probe.cueValues.force;
  // The 3.5 limit applies in the tutorial, and with the AI enabled only on PlayerTwo's turn. The
  // last case has the AI enabled but PlayerOne striking, and keeps the cue's full force.
  for (const Case c : {Case{false, false, Players::PlayerOne, 1.0f, F}, Case{false, false, Players::PlayerOne, 0.5f, F / 2},
                       Case{true, false, Players::PlayerOne, 1.0f, 3.5f}, Case{false, true, Players::PlayerTwo, 1.0f, 3.5f},
                       Case{false, true, Players::PlayerOne, 1.0f, F}}) {
    ShotTable t;
    t.rec.tutorial = c.tutorial;
    t.rec.aiEnabled = c.ai;
    t.rec.turn = c.turn;
    t.cue.SetAimDirection({0, 0, 1});
    t.cue.OnShotRelease(c.power);
    EXPECT_NEAR(t[0].velocity.Magnitude(), c.speed, 1e-4f);
    // Rounding again with R4 changes nothing, so the velocity was already rounded when it was set.
    // A replay starts from the recorded stroke and depends on such values being identical.
    EXPECT_EQ(t[0].velocity.z, R4(t[0].velocity.z));
    // maxPull stays at F even where the speed was limited to 3.5.
    EXPECT_EQ(t.cue.Stroke().maxPull, F);  // the player's cue values travel along
    EXPECT_EQ(CueHitInfoManager::Instance().cueHitInfo, t.cue.Stroke());  // the device's last stroke
  }
}

TEST(Stroke, PowerZeroStillMakesAStrokeThatEndsAtOnce) {
  ShotTable t;
  const auto before = t.bm.balls;
  t.cue.SetAimDirection({0, 0, 1});
  t.cue.OnShotRelease(0.0f);
  EXPECT_TRUE(t.cue.isHit);
  EXPECT_TRUE(t.cue.resetDue);
  EXPECT_EQ(t[0].velocity, Vector3::Zero());
  EXPECT_EQ(t.rec.ballInHandEnded, 1);
  EXPECT_FALSE(t.view.stick);
  // With nothing moving, a single step is enough to end the shot and clear both flags.
  t.Tick();
  EXPECT_FALSE(t.cue.resetDue);
  EXPECT_FALSE(t.cue.isHit);
  ASSERT_EQ(t.rec.turnEnds.size(), 1u);
  EXPECT_FALSE(t.rec.turnEnds[0].second);
  // The balls are compared with their rounded starting positions, because ending a shot leaves the
  // positions rounded by R4.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(t.bm.balls[i].ball.position, R4(before[i].ball.position));
  EXPECT_TRUE(t.view.stick && t.view.guide);
  // A second release while the stroke is running is ignored.
  t.cue.isHit = true;
  t.cue.OnHit(1.0f);
  EXPECT_EQ(t[0].velocity, Vector3::Zero());
}

TEST(Stroke, SpinShotsAreCountedOnlineOnPositiveInput) {
  struct Case {
    Vector2 spin;
    int counted;
  };
  // One positive component is enough to count the shot, as 0.3 with -0.2 shows. With both
  // negative, spin is applied but not counted.
  for (const Case c : {Case{{0.3f, -0.2f}, 1}, Case{{-0.3f, -0.2f}, 0}, Case{{0.0f, 0.25f}, 1}}) {
    ShotTable t;
    t.rec.mode = GameModes::PlayOnline;
    t.cue.SpinInput() = c.spin;
    t.cue.SetAimDirection({0, 0, 1});
    t.cue.OnShotRelease(0.5f);
    EXPECT_EQ(t.rec.spinCount, c.counted);
    EXPECT_EQ(t.net.cueHits.size(), 1u);  // online, the stroke record is sent
  }
}

TEST(Stroke, PottedCueBallIsPutBackBeforeTheSnapshot) {
  ShotTable t;
  t.Only({{0, {0.3f, 0.0f}}, {5, {-0.2f, 0.5f}}});
  // Ball 2 lies 0.01 from the spot, so the cue ball can't return there without overlapping it. It
  // is placed three radii from ball 2 instead.
  t.Put(2, t[0].ballOriginalPosition.x + 0.01f, t[0].ballOriginalPosition.z);  // covering the cue ball's spot
  t.Shoot({1, 0, 0}, 0.5f);
  EXPECT_FALSE(t[0].pocketed);
  EXPECT_TRUE(t[0].ball.visible);
  EXPECT_NEAR(Distance(t[0].ball.position, t[2].ball.position), 3.0f * t[0].radius, 1e-4f);
  const GameState& s = t.cue.myGameState;
  ASSERT_FALSE(s.ballIds.empty());
  EXPECT_EQ(s.ballIds[0], 0);
  EXPECT_EQ(s.ballPositions[0], t[0].ball.position);
  // The snapshot still lists the cue ball as pocketed although it is back on the table. Its
  // position is the restored one, so the two facts must be read separately.
  EXPECT_EQ(s.pocketedBalls, std::vector<BallId>{BallId::CueBall});
}

TEST(TurnClock, CountsUntilTheStrokeAndTimesOutOnlyBefore) {
  ShotTable t;
  for (int i = 0; i < 100; ++i) t.Tick();
  EXPECT_NEAR(t.rec.timeElapsed, 100 * FIXED_STEP, 1e-4f);
  t.cue.SetAimDirection({0, 0, 1});
  t.cue.OnShotRelease(0.05f);
  const float atStroke = t.rec.timeElapsed;
  t.Tick();
  EXPECT_EQ(t.rec.timeElapsed, atStroke);
  t.RunShot();
  ASSERT_EQ(t.rec.turnEnds.size(), 1u);
  // The second member of a turn end tells whether the clock ran out: false after a stroke, true
  // for the idle turn below.
  EXPECT_FALSE(t.rec.turnEnds[0].second);
  // A turn with no stroke times out once the clock passes 40 seconds.
  const int steps = static_cast<int>(40.0f / FIXED_STEP) + 2;
  // The two extra steps make up for the truncated division and carry the clock past the limit, not
  // just up to it.
  for (int i = 0; i < steps; ++i) t.Tick();
  ASSERT_EQ(t.rec.turnEnds.size(), 2u);
  EXPECT_TRUE(t.rec.turnEnds[1].second);
  // Online between people the clock belongs to the online layer.
  ShotTable online;
  online.rec.mode = GameModes::PlayOnline;
  online.Tick();
  EXPECT_EQ(online.rec.timeElapsed, 0.0f);
}

TEST(Replay, ReceiverReplaysTheStrokeToTheSameTableAndVerifies) {
  ShotTable shooter, receiver;
  shooter.rec.mode = receiver.rec.mode = GameModes::PlayOnline;
  shooter.rec.isBreak = receiver.rec.isBreak = true;
  shooter.Shoot({0.02f, 0, 1}, 1.0f, {0.4f, -0.6f});
  ASSERT_EQ(shooter.net.cueHits.size(), 1u);

  // This stands in for delivery over the network: the receiver gets the record the shooter sent,
  // through the singleton that Simulate reads.
  CueHitInfoManager::Instance().cueHitInfo = shooter.net.cueHits[0];
  receiver.cueValues = {1.0f, 0.0f};  // the receiver's own cue plays no part
  ASSERT_TRUE(receiver.cue.Simulate());
  EXPECT_TRUE(receiver.cue.inSimulation);
  EXPECT_FALSE(shooter.cue.inSimulation);  // each table has its own
  receiver.RunShot();
  ASSERT_EQ(receiver.net.simulationComplete.size(), 1u);
  EXPECT_TRUE(receiver.rec.turnEnds.empty());  // judged only after the verdict
  EXPECT_TRUE(receiver.cue.isHit);
  const GameState& replayed = receiver.net.simulationComplete[0];
  EXPECT_EQ(replayed.ballIds, shooter.cue.myGameState.ballIds);
  // The positions are compared without a tolerance. The two devices must reach identical floats,
  // not merely close ones.
  EXPECT_EQ(replayed.ballPositions, shooter.cue.myGameState.ballPositions);

  shooter.cue.VARCheck(replayed);
  EXPECT_EQ(shooter.net.proceeds, 1);
  GameState off = replayed;
  // Moving one ball by 0.001 is enough to turn the verdict into a denial, which carries the
  // shooter's own snapshot for the receiver to adopt.
  off.ballPositions[3].x += 0.001f;
  shooter.cue.VARCheck(off);
  ASSERT_EQ(shooter.net.denials.size(), 1u);
  EXPECT_EQ(shooter.net.denials[0].ballPositions, shooter.cue.myGameState.ballPositions);

  // The online turn must be set before SyncData, because SyncData ends the turn and reports it for
  // the player this function returns.
  receiver.cue.SetOnlineTurn([] { return Players::PlayerTwo; });
  receiver.cue.SyncData(shooter.net.denials[0]);
  EXPECT_EQ(receiver.net.acks, 1);
  EXPECT_FALSE(receiver.cue.inSimulation);
  EXPECT_FALSE(receiver.cue.isHit);
  ASSERT_EQ(receiver.rec.turnEnds.size(), 1u);
  EXPECT_EQ(receiver.rec.turnEnds[0].first, Players::PlayerTwo);
}

TEST(Replay, VerificationWaitsForTheShootersOwnShot) {
  ShotTable t;
  t.cue.SetAimDirection({0, 0, 1});
  t.cue.OnShotRelease(1.0f);
  GameState theirs;
  t.cue.VARCheck(theirs);
  // The sum covers both verdicts, so it stays 0 only if neither has been sent while the shot is
  // still running.
  EXPECT_EQ(t.net.proceeds + static_cast<int>(t.net.denials.size()), 0);
  t.RunShot();
  // Retries every two seconds on the loop's clock until the shot has ended.
  for (int i = 0; i < static_cast<int>(4.0f / FIXED_STEP) + 2; ++i) t.Tick();
  EXPECT_EQ(t.net.denials.size(), 1u);  // 0 balls against a full table
}

TEST(Replay, AStrokeRecordThatCannotComeFromAStrokeIsIgnored) {
  ShotTable t;
  CueHitInfo bad{{0, 0, 1}, {0, t.Y(), -0.6f}, {0, 0}, 0.0f, 0.2f};  // F = 0 would divide by zero
  CueHitInfoManager::Instance().cueHitInfo = bad;
  EXPECT_FALSE(t.cue.Simulate());
  EXPECT_FALSE(t.cue.isHit);
  // The pull is made valid again so that the NaN position is the only reason left to refuse the
  // record.
  bad.maxPull = 4.0f;
  bad.cueBallPosition.x = std::nanf("");
  CueHitInfoManager::Instance().cueHitInfo = bad;
  EXPECT_FALSE(t.cue.Simulate());
  EXPECT_EQ(t[0].velocity, Vector3::Zero());
}

// The starter cue's spin reads on the table: draw, follow, and side spin off a cushion.
TEST(CueFeel, StarterCueDrawsFollowsAndSidesVisibly) {
  // Where the cue ball is half a second after a firm, nearly full hit.
  auto fullBall = [](Vector2 spin) {
    ShotTable t;
    t.Only({{0, {0.0f, -0.5f}}, {5, {0.001f, 0.0f}}});
    t.cue.SpinInput() = spin;
    t.cue.SetAimDirection({0, 0, 1});
    t.cue.OnShotRelease(0.8f);
    // The first loop waits for the contact, with a limit in case of a miss. The second then
    // measures a fixed time from that contact, so the result doesn't depend on how long the
    // approach took.
    for (int i = 0; i < 100 && t.rec.contactPairs.empty(); ++i) t.Tick();
    for (int i = 0; i < 100; ++i) t.Tick();
    return t[0].ball.position.z;
  };
  EXPECT_LT(fullBall({0.0f, -1.0f}), -0.35f);  // drawn back
  EXPECT_GT(fullBall({0.0f, 1.0f}), 0.25f);    // follows through
  // The object ball stood at z = 0, so at contact the cue ball's centre is two radii of 0.0285
  // short of it, at about -0.057.
  EXPECT_NEAR(fullBall({0.0f, 0.0f}), -2.0f * 0.0285f, 0.01f);  // no spin: stops at the contact

  auto offCushion = [](float side) {
    ShotTable t;
    t.Only({{0, {0.0f, 0.0f}}});
    t.cue.SpinInput() = {side, 0.0f};
    t.cue.SetAimDirection(Normalize(Vector3{1, 0, 1}));
    t.cue.OnShotRelease(0.6f);
    // Stepping stops at the first cushion hit, so the velocity returned is the one just after the
    // rebound, before the cloth can change it much.
    for (int i = 0; i < 2000 && t.rec.railHitBalls.empty(); ++i) t.Tick();
    return Vector3{t[0].velocity.x, 0, t[0].velocity.z};
  };
  const Vector3 plain = offCushion(0.0f), left = offCushion(-1.0f), right = offCushion(1.0f);
  EXPECT_GT(AngleDeg(plain, left), 8.0f);
  EXPECT_GT(AngleDeg(plain, right), 8.0f);
  // Two equal deflections to the same side would pass the two checks above but fail this one.
  EXPECT_GT(AngleDeg(left, right), 16.0f);
}

}  // namespace
}  // namespace orv::test

#include "host/headless/ShotSet.h"

namespace orv::test {
namespace {
// The receiving device's replay of every stroke of the fixed set leaves the shooter's table.
TEST(Replay, EveryShotOfTheFixedSetReplaysToTheSameTable) {
  for (const NamedShot& s : FixedShotSet()) {
    const ShotResult shot = RunShot(s.request);
    ASSERT_TRUE(shot.ended) << s.name;
    // The replay gets only the table and the stroke record. Aim, power and spin are not passed on,
    // so the record alone must be enough to rebuild the shot.
    ReplayRequest replay;
    replay.table = s.request.table;
    replay.stroke = shot.stroke;
    const ShotResult again = RunReplay(replay);
    ASSERT_TRUE(again.ended) << s.name;
    EXPECT_EQ(again.snapshot.ballIds, shot.snapshot.ballIds) << s.name;
    EXPECT_EQ(again.snapshot.ballPositions, shot.snapshot.ballPositions) << s.name;
    EXPECT_EQ(again.snapshot.pocketedBalls, shot.snapshot.pocketedBalls) << s.name;
    EXPECT_EQ(again.pockets, shot.pockets) << s.name;
  }
}

// Strokes whose speed lies on the edge of a follow-and-draw band (power 0.28 with the starter cue
// gives exactly 0.28 F before rounding) replay to the same table as well.
TEST(Replay, StrokesOnABandEdgeReplayToTheSameTable) {
  struct Case {
    Vector3 aim;
    float power;
    Vector2 spin;
  };
  // The first two cases sit on the 0.28 edge with follow and with draw, the third on 0.42. At an
  // edge, a tiny difference in the recomputed speed could pick another band and so another spin.
  for (const Case& c : {Case{{-0.0498f, 0, 0.99876f}, 0.28f, {0, 0.9f}}, Case{{0.3f, 0, 0.954f}, 0.28f, {0, -0.95f}},
                        Case{{0.1f, 0, 0.995f}, 0.42f, {0.3f, 0.8f}}}) {
    ShotRequest request;
    request.aim = c.aim;
    request.power = c.power;
    request.spin = c.spin;
    request.cue = CurrentCueValues();
    const ShotResult shot = RunShot(request);
    ReplayRequest replay;
    replay.table = request.table;
    replay.stroke = shot.stroke;
    const ShotResult again = RunReplay(replay);
    EXPECT_EQ(again.snapshot.ballPositions, shot.snapshot.ballPositions) << c.power << " " << c.spin.y;
    EXPECT_EQ(again.snapshot.pocketedBalls, shot.snapshot.pocketedBalls) << c.power << " " << c.spin.y;
  }
}
}  // namespace
}  // namespace orv::test
