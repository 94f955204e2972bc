/*
 * Sends single balls at the pockets and checks what becomes of them: potted and hidden, thrown
 * back by a jaw, or turned by the cushion beside the mouth. Most tests roll a ball, let whole
 * table steps carry it, and read the outcome from its flags and the recorder. The jaw test calls
 * the pockets' step directly, so that the ball's own step takes no part. Indices 0 to 3 are the
 * corners and 4 and 5 the middles.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/DetMath.h"
#include "tests/support/TableFixture.h"

namespace orv::test {
namespace {

// Turns d about the vertical axis and drops its height. Positive angles take +x towards -z, so {1,
// 0, 0} turned by -60 degrees becomes {0.5, 0, 0.866}.
Vector3 Turned(const Vector3& d, float degrees) {
  float s, c;
  det::SinCos(degrees * det::DEG2RAD, s, c);
  return {d.x * c + d.z * s, 0.0f, d.z * c - d.x * s};
}

// The way into each pocket from the table: the corner diagonals, straight across for the middles.
Vector3 IntoPocket(int index) {
  static const Vector3 dirs[6] = {{-1, 0, 1}, {-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {1, 0, 0}, {-1, 0, 0}};
  return Normalize(dirs[index]);
}

TEST(Pockets, BallsRolledIntoEachPocketArePottedOnceFallAndLeave) {
  const TableLayout& layout = TableLayout::Default();
  for (int p = 0; p < POCKET_COUNT; ++p) {
    const Vector3 target = layout.pockets[static_cast<size_t>(p)].target;
    const float spread = p < 4 ? 30.0f : 25.0f;
    for (float angle : {-spread, -spread / 2, 0.0f, spread / 2, spread}) {
      for (float speed : {0.5f, 1.5f, 4.0f}) {
        SCOPED_TRACE(::testing::Message() << "pocket " << p + 1 << " angle " << angle << " speed " << speed);
        Table t;
        const Vector3 d = Turned(IntoPocket(p), angle);
        // Backing off along the direction of travel keeps the line through the pocket's target at
        // every angle.
        const Vector3 start = target - d * 0.4f;
        t.Only({{3, {start.x, start.z}}});
        t.Roll(3, d * speed);
        bool fell = false;
        // The cap turns a ball that never drops into a failure, not a hang. The fall is gathered
        // over the whole run, so the check does not need onPotRail to be still set at the end.
        for (int i = 0; i < 3000 && !t[3].potComplete; ++i) {
          t.Step();
          fell = fell || t[3].onPotRail;
        }
        ASSERT_EQ(t.rec.potReports.size(), 1u);
        EXPECT_EQ(t.rec.potReports[0], std::make_pair(BallId::Ball3, PocketOfIndex(p)));
        EXPECT_TRUE(fell);
        EXPECT_TRUE(t[3].potComplete);
        EXPECT_FALSE(t[3].ball.visible);
        // A ball resting on the table is higher than 0.715, so this shows that it really went
        // down.
        EXPECT_LE(t[3].ball.position.y, 0.715f);
        t.Step(200);  // hidden: no longer stepped, never reported again
        EXPECT_EQ(t.rec.potReports.size(), 1u);
      }
    }
  }
}

TEST(Pockets, BallStrikingAMiddleJawComesBackOut) {
  for (float speed : {1.0f, 3.0f}) {
    Table t;
    const Vector3 d = Turned({1, 0, 0}, -60.0f);  // steeply across the mouth of pocket Five
    const Vector3 start = Vector3{0.5365f, 0.0f, 0.01f} - d * 0.3f;
    t.Only({{3, {start.x, start.z}}});
    t.Roll(3, d * speed);
    bool entered = false;
    for (int i = 0; i < 100; ++i) {
      t.Step();
      // Without this, a shot that never reached the mouth would pass the checks below.
      entered = entered || t[3].currentPocket == PocketId::Five;
    }
    EXPECT_TRUE(entered) << speed;
    t.RunToRest();
    EXPECT_TRUE(t.rec.potReports.empty()) << speed;
    EXPECT_FALSE(t[3].pocketed);
    EXPECT_LT(std::fabs(t[3].ball.position.x), 0.565f);
    EXPECT_FALSE(t.rec.railHitBalls.empty());
  }
}

TEST(Pockets, GrazingAMiddleMouthOutsideTheBandIsACushion) {
  Table t;
  const Vector3 d = Turned({1, 0, 0}, -45.0f);
  const Vector3 hit{0.5365f, 0.0f, 0.045f};
  const Vector3 start = hit - d * 0.2f;
  t.Only({{2, {start.x, start.z}}});
  t.Roll(2, d * 2.0f);
  // Checked after each step, since a brief entry into the zone would be gone by the end.
  for (int i = 0; i < 40; ++i) {
    t.Step();
    EXPECT_EQ(t[2].currentPocket, PocketId::None);
    EXPECT_LE(t[2].ball.position.x, 0.565f - t[2].radius + 1e-6f);
  }
  EXPECT_LT(t[2].velocity.x, 0.0f);  // reflected by the side cushion
  EXPECT_EQ(t.rec.railHitBalls, std::vector<BallId>{BallId::Ball2});
}

TEST(Pockets, FastBallIsSlowedToOneOnReachingTheDetector) {
  Table t;
  t.Only({{9, {0.3f, 0.0f}}});
  t.Roll(9, {4.0f, 0.0f, 0.0f});
  // Stops on the step that reports the pot, so the speed read below is the one at the detector.
  for (int i = 0; i < 100 && t.rec.potReports.empty(); ++i) t.Step();
  ASSERT_EQ(t.rec.potReports.size(), 1u);
  EXPECT_NEAR(t[9].velocity.Magnitude(), 1.0f, 1e-5f);
  EXPECT_TRUE(t[9].pocketed);
}

TEST(Pockets, JawReflectsOnlyABallMovingIntoIt) {
  Table t;
  Ball& b = t[4];
  t.Only({{4, {0.0f, 0.0f}}});
  // In pocket Five's zone, touching jaw 1 (the line 0.007x + 0.0262z = 0.00578498).
  const float x = 0.56f, z = (0.00578498f - 0.007f * x) / 0.0262f - 0.02f;
  // At x = 0.56 the jaw's line lies at z = 0.0712, so z is 0.0512 and the centre is about 0.0193
  // from the line, less than a radius.
  t.Put(4, x, z);
  b.currentPocket = PocketId::Five;
  b.velocity = {0.0f, 0.0f, -0.5f};  // away from the jaw
  t.bm.pockets.FixedStep(t.bm);
  EXPECT_FALSE(b.onHitBorder);
  b.velocity = {0.0f, 0.0f, 0.5f};  // into it
  t.bm.pockets.FixedStep(t.bm);
  EXPECT_TRUE(b.onHitBorder);
  EXPECT_LT(b.velocity.z, 0.0f);
  // Jaws are numbered pocket index times two plus jaw, so the first jaw of pocket Five is 8.
  EXPECT_EQ(t.bm.pockets.LastReflected(BallId::Ball4), 4 * 2 + 0);
  // The same jaw does not reflect it twice in a row...
  b.onHitBorder = false;
  // The reflection turned the velocity round, so it is aimed into the jaw again; otherwise its
  // direction alone would explain a missing hit.
  b.velocity = {0.0f, 0.0f, 0.5f};
  t.bm.pockets.FixedStep(t.bm);
  EXPECT_FALSE(b.onHitBorder);
  // ...until a contact or a strike clears the memory.
  t.bm.pockets.ClearLastReflected(BallId::Ball4);
  t.bm.pockets.FixedStep(t.bm);
  EXPECT_TRUE(b.onHitBorder);
}

TEST(Pockets, CornerZoneWaitsForTheMouth) {
  Table t;
  // Rolling along the long cushion towards pocket One.
  t.Only({{5, {-0.5365f, 0.7f}}});
  t.Roll(5, {0.0f, 0.0f, 1.0f});
  for (int i = 0; i < 400 && t[5].currentPocket == PocketId::None; ++i) {
    t.Step();
    if (t[5].currentPocket != PocketId::None) {
      EXPECT_GT(std::fabs(t[5].ball.position.z), 0.975f);
      // The mouth is the diagonal z - x = 1.625, and a centre one radius short of it has z - x
      // smaller by sqrt(2) radii. At x = -0.5365 this asks for z of at least 1.0785 less sqrt(2)
      // radii, the 0.01 of slack included.
      EXPECT_GE(t[5].ball.position.z - t[5].ball.position.x, 1.625f - SQRT2 * t[5].radius - 0.01f);
    }
  }
  EXPECT_EQ(t[5].currentPocket, PocketId::One);
}

}  // namespace
}  // namespace orv::test
