#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Rounding.h"
#include "game/platform/FixedStep.h"
#include "tests/support/TableFixture.h"

namespace orv::test {
namespace {

TEST(BallStep, BallsAtRestNeverMove) {
  Table t;
  const auto before = t.bm.balls;
  t.Step(2000);
  for (size_t i = 0; i < t.bm.balls.size(); ++i) {
    EXPECT_EQ(t.bm.balls[i].ball.position, before[i].ball.position) << i;
    EXPECT_EQ(t.bm.balls[i].ball.rotation, before[i].ball.rotation) << i;
  }
  EXPECT_TRUE(t.rec.movedBalls.empty());
  EXPECT_TRUE(t.rec.railHitBalls.empty());
  EXPECT_TRUE(t.rec.contactPairs.empty());
}

TEST(BallStep, StraightFullHitStopsTheMovingBallDead) {
  Table t;
  t.Only({{0, {0.0f, -0.3f}}, {5, {0.0f, 0.0f}}});
  t.Roll(0, {0.0f, 0.0f, 2.0f});
  ASSERT_EQ(t[0].nextBallId, BallId::Ball5);
  int steps = 0;
  while (t.rec.contactPairs.empty() && steps < 200) {
    t.Step();
    ++steps;
  }
  ASSERT_EQ(t.rec.contactPairs.size(), 1u);
  EXPECT_EQ(t.rec.contactPairs[0], (BallContactPair{BallId::CueBall, BallId::Ball5}));
  EXPECT_EQ(t[0].velocity, Vector3::Zero());
  EXPECT_TRUE(t[5].collidedWithBall || t[5].reduceDynamicFriction);
  EXPECT_NEAR(t[5].velocity.z, 2.0f * std::sqrt(0.8f), 0.02f);  // its loss is taken later in this fixed step
  EXPECT_EQ(t[5].velocity.x, 0.0f);
  t.Step(50);
  EXPECT_EQ(t[0].velocity, Vector3::Zero());
  EXPECT_EQ(t.rec.movedBalls, std::vector<BallId>{BallId::Ball5});  // the cue ball is never reported
}

// The loss of a contact is taken in each ball's next step: x sqrt(0.99) on the break, sqrt(0.8) otherwise.
TEST(BallStep, ContactLossOnAndOffTheBreak) {
  for (bool isBreak : {true, false}) {
    Table t;
    t.rec.isBreak = isBreak;
    // The object ball steps after the cue ball, so its loss is taken in the same fixed step.
    t.Only({{0, {0.0f, -0.3f}}, {5, {0.0f, 0.0f}}});
    t.Roll(0, {0.0f, 0.0f, 2.0f});
    float exchanged = 0.0f;
    for (int i = 0; i < 200 && t.rec.contactPairs.empty(); ++i) {
      t[0].FixedStep();
      if (!t.rec.contactPairs.empty()) exchanged = t[5].velocity.Magnitude();
      t[5].FixedStep();
      t.bm.pockets.FixedStep(t.bm);
    }
    ASSERT_GT(exchanged, 0.0f);
    const float factor = t[5].velocity.Magnitude() / exchanged;
    EXPECT_NEAR(factor, isBreak ? std::sqrt(0.99f) : std::sqrt(0.8f), 2e-4f) << isBreak;
    EXPECT_TRUE(t[5].reduceDynamicFriction);
  }
}

TEST(BallStep, CushionLossIsTakenOneStepAfterTheReflection) {
  Table t;
  t.Only({{4, {0.2f, 1.0f}}});
  t.Roll(4, {0.0f, 0.0f, 2.0f});
  int steps = 0;
  while (!t[4].onHitBorder && steps < 200) {
    t.Step();
    ++steps;
  }
  ASSERT_TRUE(t[4].onHitBorder);
  const float atReflection = t[4].velocity.Magnitude();
  EXPECT_GT(atReflection, 1.99f);
  EXPECT_LT(t[4].velocity.z, 0.0f);
  EXPECT_NEAR(t[4].ball.position.z, HALF_LENGTH - t[4].radius, 1e-6f);
  EXPECT_TRUE(t.rec.railHitBalls.empty());
  t.Step();
  EXPECT_EQ(t.rec.railHitBalls, std::vector<BallId>{BallId::Ball4});
  EXPECT_NEAR(t[4].velocity.Magnitude(), atReflection * std::sqrt(0.5f), 1e-3f);
}

TEST(BallStep, SpinIsDroppedBelowHalfAMetreASecond) {
  struct Case {
    float speed;
    bool keeps;
  };
  for (const Case c : {Case{0.49f, false}, Case{0.6f, true}}) {
    Table t;
    t.Only({{0, {0.0f, -0.5f}}});
    t.Roll(0, {0.0f, 0.0f, c.speed}, {0.0f, 0.02f, 0.0f});
    t.Step();
    EXPECT_EQ(t[0].initialAngularVelocity.y != 0.0f, c.keeps) << c.speed;
  }
  // A rounded spin loses nothing to the per-step decrement.
  Table t;
  t.Only({{0, {0.0f, -0.9f}}});
  t.Roll(0, {0.0f, 0.0f, 1.5f}, {-0.123f, 0.0f, 0.0f});
  t.Step(20);
  EXPECT_EQ(t[0].initialAngularVelocity, (Vector3{-0.123f, 0.0f, 0.0f}));
}

TEST(BallStep, DrawAndFollowBoostOnANearlyFullHit) {
  struct Case {
    float spinY, speed, expectSpeed;
    bool hack;
  };
  for (const Case c : {Case{-1.0f, 2.6f, 1.0f, true}, Case{1.0f, 2.6f, 1.0f, true}, Case{-1.0f, 2.0f, 0.7f, false},
                       Case{0.3f, 2.6f, 0.0f, false}}) {
    Table t;
    t.input.strokeSpin = {0.0f, c.spinY};
    t.Only({{0, {0.0f, -0.3f}}, {5, {0.0005f, 0.0f}}});
    t.Roll(0, {0.0f, 0.0f, c.speed}, {-c.spinY * 0.3f, 0.0f, 0.0f});
    for (int i = 0; i < 200 && t.rec.contactPairs.empty(); ++i) t.Step();
    ASSERT_FALSE(t.rec.contactPairs.empty());
    EXPECT_EQ(t[0].useBackspinHack, c.hack) << c.spinY << " " << c.speed;
    if (c.expectSpeed > 0.0f) {
      EXPECT_NEAR(t[0].velocity.Magnitude(), c.expectSpeed, 1e-5f) << c.spinY << " " << c.speed;
    } else {
      EXPECT_LT(t[0].velocity.Magnitude(), 0.1f);
    }
    if (c.hack) {
      t.Step(40);
      // Back spin brings the cue ball back, top spin carries it on.
      if (c.spinY < 0.0f) EXPECT_LT(t[0].ball.position.z, -0.1f);
      else EXPECT_GT(t[0].ball.position.z, 0.0f);
    }
  }
}

TEST(Prediction, NearestBallInFrontWinsAndTiesKeepTheLowerId) {
  Table t;
  t.Only({{0, {0.0f, -0.5f}}, {7, {0.02f, 0.0f}}, {3, {-0.02f, 0.0f}}, {9, {0.0f, -0.8f}}});
  t.Roll(0, {0.0f, 0.0f, 1.0f});
  EXPECT_EQ(t[0].nextBallId, BallId::Ball3);  // same distance as 7, lower in the list; 9 is behind
  t.Put(12, 0.0f, -0.2f);
  t[0].OnHit();
  EXPECT_EQ(t[0].nextBallId, BallId::Ball12);
  EXPECT_NEAR(t[0].hitAt.z, -0.2f - 2.0f * t[0].radius, 1e-5f);
  // A ball a whole diameter off the line of travel is not touched.
  Table u;
  u.Only({{0, {0.0f, -0.5f}}, {2, {0.06f, 0.0f}}});
  u.Roll(0, {0.0f, 0.0f, 1.0f});
  EXPECT_EQ(u[0].nextBallId, BallId::None);
}

TEST(OverlapPass, PushesRestingBallsApartSymmetrically) {
  Table t;
  t.Only({{0, {0.0f, 0.0f}}, {1, {0.0f, 0.04f}}});
  t.input.cueBallInHand = true;
  t.Step();
  EXPECT_EQ(t[1].ball.position.z, 0.04f);  // not while the cue ball is placed by hand
  t.input.cueBallInHand = false;
  t.Step();
  const float r = t[0].radius;
  EXPECT_NEAR(t[0].ball.position.z, 0.02f - r, 1e-6f);
  EXPECT_NEAR(t[1].ball.position.z, 0.02f + r, 1e-6f);
  // A rolling ball is not pushed.
  Table u;
  u.Only({{0, {0.0f, 0.0f}}, {1, {0.0f, 0.04f}}});
  u[1].velocity = {0.1f, 0.0f, 0.0f};
  DetectBallCollisions(u.bm);
  EXPECT_EQ(u[0].ball.position.z, 0.0f);
}

TEST(Resets, PottedCueBallGoesBackBesideABallOnItsSpot) {
  Table t;
  const Vector3 spot = t[0].ballOriginalPosition;
  t.Put(6, spot.x + 0.01f, spot.z);
  t[0].resetDue = true;
  t[0].pocketed = true;
  t[0].ResetCueBallPosition();
  const Vector3 away = t[0].ball.position - t[6].ball.position;
  EXPECT_NEAR(away.Magnitude(), 3.0f * t[0].radius, 1e-5f);
  EXPECT_LT(away.x, 0.0f);
  EXPECT_FALSE(t[0].pocketed);
  EXPECT_FALSE(t[0].resetDue);

  t.Roll(3, {1.0f, 0.0f, 0.5f}, {0.1f, 0.0f, 0.0f});
  t[3].pocketed = true;
  t.bm.ReRack();
  for (const Ball& b : t.bm.balls) {
    EXPECT_EQ(b.ball.position, b.ballOriginalPosition);
    EXPECT_EQ(b.velocity, Vector3::Zero());
    EXPECT_EQ(b.initialAngularVelocity, Vector3::Zero());
    EXPECT_FALSE(b.pocketed);
  }
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {
// Two balls on the very same point must still be parted.
TEST(Resets, BallsOnTheVerySameSpotArePartedToo) {
  Table t;
  const Vector3 spot = t[0].ballOriginalPosition;
  t.Put(6, spot.x, spot.z);
  t[0].ResetCueBallPosition();
  EXPECT_NEAR(Distance(t[0].ball.position, t[6].ball.position), 3.0f * t[0].radius, 1e-5f);
  Table u;
  u.Only({{1, {0.1f, 0.1f}}, {2, {0.1f, 0.1f}}});
  u.Step(3);
  EXPECT_GE(Distance(u[1].ball.position, u[2].ball.position), 2.0f * u[1].radius - 1e-5f);
}
}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {
// After a contact the ball rolls on almost without friction until more than 0.4 s have passed.
TEST(BallStep, ReducedFrictionLastsFourTenthsOfASecondAfterAContact) {
  Table t;
  t.Only({{0, {0.0f, -0.9f}}, {5, {0.0f, -0.7f}}});
  t.Roll(0, {0.0f, 0.0f, 2.0f});
  while (t.rec.contactPairs.empty()) t.Step();
  t.Step();  // both balls have taken the contact's loss
  ASSERT_TRUE(t[5].reduceDynamicFriction);
  int steps = 1;
  while (t[5].reduceDynamicFriction && steps < 1000) {
    t.Step();
    ++steps;
  }
  EXPECT_NEAR(static_cast<float>(steps) * FIXED_STEP, 0.4f, 2.0f * FIXED_STEP);
  EXPECT_GT(t[5].velocity.Magnitude(), 1.78f);  // hardly slowed while it lasted
}
}  // namespace
}  // namespace orv::test
