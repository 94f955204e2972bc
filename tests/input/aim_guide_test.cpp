/*
 * Checks the aim guide at two levels. ComputeAimGuide is called directly on tables built by
 * MakeTable, to check where the ghost ball stops, which ball is predicted, how the aim value is
 * split between the two after-contact lines and which ring is shown. RayManager is then run frame
 * by frame with a cue transform and a fake context, to check when it computes the guide again and
 * what it leaves alone. Its last rotation and its forced recompute are static, so they are not
 * tied to one guide object.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/Quaternion.h"
#include "game/core/VectorMath.h"
#include "game/shot/AimGuide.h"
#include "game/shot/RayManager.h"
#include "tests/support/TableFixture.h"

namespace orv {
namespace {

using test::BALL_Y;
using test::MakeTable;

constexpr float R = DEFAULT_BALL_RADIUS;
// The aim value is the length the two after-contact lines share: a full hit gives all 0.4 to the
// object ball's line, a 45 degree cut gives 0.2 to each.
constexpr float A = 0.4f;
// Sine and cosine of 45 degrees, about 0.7071. It is const because std::sqrt is not portably a
// constant expression.
const float S = std::sqrt(0.5f);

void ExpectNear(const Vector3& a, const Vector3& b, float tol = 1e-5f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}
// Leaves out y, because the two ends of a guide line can be raised by different amounts.
float HorizontalLength(const Vector3& a, const Vector3& b) { return std::hypot(a.x - b.x, a.z - b.z); }

// Normalizes the direction, so cases can give simple vectors such as (1, 0, 1). The cue ball is
// ball 0.
AimGuideResult Guide(const BallManager& t, Vector3 d, const AimGuideRules& rules = {}) {
  return ComputeAimGuide(t.balls, t.balls[0].Position(), Normalize(d), A, rules);
}

struct CushionCase {
  const char* name;
  float x0, z0;
  Vector3 dir;
  Vector3 ghost;  // expected x, z (y is the ball's)
};

TEST(AimGuide, GhostStopsAtTheFirstCushionLine) {
  // The line met first decides. From the origin along (0.2, 0, -1) the end line z = -1.09 is
  // reached at x = 0.2 * 1.09 = 0.218, well inside the side line at 0.53. Along (-1, 0, 0.001) the
  // side line comes first, at z = 0.53 * 0.001 = 0.00053.
  const CushionCase cases[] = {
      // Straight along +-x no end line is met and the side line is not tried.
      {"plus x", 0.1f, -0.3f, {1, 0, 0}, {0.1f + R, 0, -0.3f}},
      {"minus x", 0.1f, -0.3f, {-1, 0, 0}, {0.1f - R, 0, -0.3f}},
      {"plus z", 0.2f, -0.5f, {0, 0, 1}, {0.2f, 0, 1.09f}},
      {"minus z", -0.2f, 0.5f, {0, 0, -1}, {-0.2f, 0, -1.09f}},
      {"diagonal to the side line", 0.0f, 0.0f, {1, 0, 1}, {0.53f, 0, 0.53f}},
      {"shallow to the end line", 0.0f, 0.0f, {0.2f, 0, -1}, {-0.2f * -1.09f, 0, -1.09f}},
      {"nearly along -x", 0.0f, 0.0f, {-1, 0, 0.001f}, {-0.53f, 0, 0.00053f}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto t = MakeTable({{BallId::CueBall, c.x0, c.z0}});
    const AimGuideResult g = Guide(*t, c.dir);
    EXPECT_FALSE(g.ballPredicted);
    EXPECT_EQ(g.predictedBallId, BallId::None);
    ExpectNear(g.ghost, {c.ghost.x, BALL_Y, c.ghost.z}, 2e-5f);
    EXPECT_EQ(g.ring, RingLook::White);
    // The after-contact lines vanish onto the ghost ball.
    const Vector3 up{0, GUIDE_RAISE, 0};
    // The aim line starts at the cue ball's edge, one radius along the aim, and not at its centre.
    ExpectNear(g.line1[0], t->balls[0].Position() + Normalize(c.dir) * R + up);
    EXPECT_EQ(g.line1[1], g.ghost + up);
    EXPECT_EQ(g.line1[2], g.ghost + up);
    EXPECT_EQ(g.line2[0], g.ghost + up);
    EXPECT_EQ(g.line2[1], g.ghost + up);
  }
}

// The centres of touching balls are 2R apart, so at 45 degrees the object ball is 2R * S to the
// side and 2R * S ahead of the ghost. Taking that back from bz puts the ghost at z = 1.
TEST(AimGuide, CutAt45DegreesSharesTheAimValueEqually) {
  // Ghost ball at z = 1; the object ball lies 2R from it at 45 degrees off the aim.
  const float bx = 2 * R * S, bz = 1.0f + 2 * R * S;
  auto t = MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball4, bx, bz}});
  const AimGuideResult g = Guide(*t, {0, 0, 1});
  ASSERT_TRUE(g.ballPredicted);
  EXPECT_EQ(g.predictedBallId, BallId::Ball4);
  ExpectNear(g.ghost, {0, BALL_Y, 1.0f});
  EXPECT_NEAR(g.axis1normalized, 0.5f, 1e-4f);
  EXPECT_NEAR(g.axis2normalized, 0.5f, 1e-4f);
  ExpectNear(g.axisOne, {-S, 0, S}, 1e-4f);
  ExpectNear(g.axisTwo, {S, 0, S}, 1e-4f);
  EXPECT_NEAR(HorizontalLength(g.line1[2], g.line1[1]), A / 2, 1e-4f);
  EXPECT_NEAR(HorizontalLength(g.line2[1], g.line2[0]), A / 2, 1e-4f);
  ExpectNear(g.line2[0], {bx, BALL_Y + GUIDE_RAISE, bz});
  // The object ball's line climbs: it starts one GUIDE_RAISE above the ball's centre and ends two
  // above.
  EXPECT_NEAR(g.line2[1].y, BALL_Y + 2 * GUIDE_RAISE, 1e-6f);
}

// The ghost lies 2R short of the object ball along the aim. The shares are compared exactly, since
// any remainder would leave the cue ball's line with a visible stub.
TEST(AimGuide, FullHitGivesTheObjectBallTheWholeAimValue) {
  // Along +z and along -x: the fullness must not depend on the aim's direction.
  const struct {
    float bx, bz;
    Vector3 d;
  } cases[] = {{0, 0.5f, {0, 0, 1}}, {-0.4f, -0.5f, {-1, 0, 0}}};
  for (const auto& c : cases) {
    auto t = MakeTable({{BallId::CueBall, 0, -0.5f}, {BallId::Ball2, c.bx, c.bz}});
    const AimGuideResult g = Guide(*t, c.d);
    ASSERT_EQ(g.predictedBallId, BallId::Ball2);
    ExpectNear(g.ghost, Vector3{c.bx, BALL_Y, c.bz} - c.d * (2 * R));
    EXPECT_EQ(g.axis1normalized, 0.0f);
    EXPECT_EQ(g.axis2normalized, 1.0f);
    EXPECT_EQ(g.line1[2], g.line1[1]);
    EXPECT_NEAR(HorizontalLength(g.line2[1], g.line2[0]), A, 1e-5f);
    ExpectNear(g.axisTwo, c.d);
  }
}

// The aim value only scales the lines: 0.6 / 0.2 = 3, so the long cue's line is three times the
// short one's. The axes must match exactly because the aim value has no part in them.
TEST(AimGuide, LargerAimValueDrawsLongerLinesInTheSameDirection) {
  auto t = MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball4, 0.03f, 0.6f}});
  const Vector3 c = t->balls[0].Position(), d{0, 0, 1};
  const AimGuideResult shortCue = ComputeAimGuide(t->balls, c, d, 0.2f, {});
  const AimGuideResult longCue = ComputeAimGuide(t->balls, c, d, 0.6f, {});
  const Vector3 s1 = shortCue.line1[2] - shortCue.line1[1], l1 = longCue.line1[2] - longCue.line1[1];
  ExpectNear(l1, s1 * 3.0f, 1e-5f);
  EXPECT_EQ(shortCue.axisOne, longCue.axisOne);
  EXPECT_EQ(shortCue.axisTwo, longCue.axisTwo);
}

// In the first table Ball3 comes earlier in the array and lies dead ahead, yet Ball5 wins because
// it is nearer. In the second the balls mirror each other at x = 0.03 and -0.03, so their
// distances are equal and only array order can decide.
TEST(AimGuide, NearestBallWinsAndATieGoesToTheEarlierBall) {
  {
    auto t = MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball3, 0, 0.8f}, {BallId::Ball5, 0.01f, 0.5f}});
    EXPECT_EQ(Guide(*t, {0, 0, 1}).predictedBallId, BallId::Ball5);
  }
  {
    auto t = MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball2, 0.03f, 0.6f}, {BallId::Ball6, -0.03f, 0.6f}});
    EXPECT_EQ(Guide(*t, {0, 0, 1}).predictedBallId, BallId::Ball2);
  }
}

TEST(AimGuide, IgnoresBallsBehindPottedOrJustMissed) {
  // Behind the cue ball, potted in front of it, and passing exactly at 2R (the test is strict).
  auto t = MakeTable({{BallId::CueBall, 0, 0},
                      {BallId::Ball1, 0, -0.4f},
                      {BallId::Ball2, 0, 0.4f},
                      {BallId::Ball3, 2 * R, 0.7f}});
  // MakeTable marks only balls below the table as potted, so one left standing in the line of aim
  // has to be flagged by hand.
  t->balls[2].pocketed = true;
  const AimGuideResult g = Guide(*t, {0, 0, 1});
  EXPECT_FALSE(g.ballPredicted);
  EXPECT_NEAR(g.ghost.z, GUIDE_END_LINE, 1e-6f);
}

// g1 and g2 are the groups of player one and player two, both None while the table is open. The
// look is the ring expected when the player aims at the target ball.
struct RingCase {
  const char* name;
  Players player;
  BallType g1, g2;
  bool onEight, tutorial;
  BallId target;
  RingLook look;
};

TEST(AimGuide, RingShowsWhetherTheAimedBallIsLegal) {
  // Some cases differ in one input only. Player two aiming at Ball3 gets Red, but White once the
  // tutorial flag is set; Ball11 is Red for player one and White when nobody is on turn.
  const RingCase cases[] = {
      {"open table, solid", Players::PlayerOne, BallType::None, BallType::None, false, false, BallId::Ball3,
       RingLook::White},
      {"open table, stripe", Players::PlayerTwo, BallType::None, BallType::None, false, false, BallId::Ball12,
       RingLook::White},
      {"open table, black", Players::PlayerOne, BallType::None, BallType::None, false, false, BallId::Ball8,
       RingLook::Red},
      {"own group", Players::PlayerOne, BallType::Solid, BallType::Stripe, false, false, BallId::Ball3,
       RingLook::White},
      {"opponent's group", Players::PlayerOne, BallType::Solid, BallType::Stripe, false, false, BallId::Ball11,
       RingLook::Red},
      {"player two, opponent's group", Players::PlayerTwo, BallType::Solid, BallType::Stripe, false, false,
       BallId::Ball3, RingLook::Red},
      {"player two in the tutorial", Players::PlayerTwo, BallType::Solid, BallType::Stripe, false, true,
       BallId::Ball3, RingLook::White},
      {"on the eight", Players::PlayerTwo, BallType::Solid, BallType::Stripe, true, false, BallId::Ball8,
       RingLook::White},
      {"no turn", Players::None, BallType::Solid, BallType::Stripe, false, false, BallId::Ball11, RingLook::White},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The target stands 0.02 off the aim line, so the hit is a slight cut and the cue ball's line
    // would have some length if it were not folded away.
    auto t = MakeTable({{BallId::CueBall, 0, 0}, {c.target, 0.02f, 0.6f}});
    AimGuideRules rules;
    rules.player = c.player;
    rules.groups = {c.g1, c.g2};
    rules.onEight = c.onEight;
    rules.tutorial = c.tutorial;
    const AimGuideResult g = Guide(*t, {0, 0, 1}, rules);
    ASSERT_EQ(g.predictedBallId, c.target);
    EXPECT_EQ(g.ring, c.look);
    const Vector3 onGhost = g.ghost + Vector3{0, GUIDE_RAISE, 0};
    // For a ball that may not be hit, the after-contact lines shrink to a point on the raised
    // ghost, so the player sees no path for either ball. For a legal one, the object ball's line
    // must have a real length.
    if (c.look == RingLook::Red) {
      EXPECT_EQ(g.line1[2], onGhost);
      EXPECT_EQ(g.line2[0], onGhost);
      EXPECT_EQ(g.line2[1], onGhost);
    } else {
      EXPECT_GT(HorizontalLength(g.line2[1], g.line2[0]), 0.1f);
    }
  }
}

// The aimed ball is in the other group, which gives player one a Red ring when on turn. Watching
// overrides that: the ring is White, and the ring and lines take the watching colour.
TEST(AimGuide, WatchingPlayerSeesTheGuideInGrey) {
  auto t = MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball11, 0.02f, 0.6f}});
  AimGuideRules rules;
  rules.player = Players::PlayerOne;
  rules.groups = {BallType::Solid, BallType::Stripe};
  EXPECT_EQ(Guide(*t, {0, 0, 1}, rules).lineColour, Rgba{});
  rules.watching = true;
  const AimGuideResult g = Guide(*t, {0, 0, 1}, rules);
  EXPECT_EQ(g.ring, RingLook::White);
  EXPECT_EQ(g.ringTint, WATCHING_GUIDE_COLOUR);
  EXPECT_EQ(g.lineColour, WATCHING_GUIDE_COLOUR);
}

// The aim value and rules stay fixed, so a change in the guide can come only from the balls, the
// cue, a forced recompute or the shotRunning flag.
class FakeGuideContext : public IAimGuideContext {
 public:
  bool ShotRunning() const override { return shotRunning; }
  float AimValue() const override { return A; }
  AimGuideRules Rules() const override { return {}; }
  bool shotRunning = false;
};

TEST(RayManagerFrame, RecomputesOnlyWhenTheCueTurns) {
  auto t = MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball5, 0.01f, 0.5f}});
  FakeGuideContext ctx;
  Transform cueParent;
  cueParent.position = t->balls[0].Position();
  RayManager guide(*t, cueParent, ctx);
  EXPECT_EQ(RayManager::Instance(), &guide);
  guide.Update();
  EXPECT_EQ(guide.predictedBallId, BallId::Ball5);
  EXPECT_EQ(RayManager::lastRotation, 0.0f);

  // The ball moves but the cue stays still: nothing is recomputed.
  (*t)[BallId::Ball5].ball.position.x = 0.3f;
  guide.Update();
  EXPECT_EQ(guide.predictedBallId, BallId::Ball5);

  // The smallest turn recomputes.
  cueParent.rotation = Quaternion::FromYaw(0.01f);
  // This pass sees Ball5 at x = 0.3, far to the side of the aim, so the old prediction is dropped.
  guide.Update();
  EXPECT_FALSE(guide.ballPredicted);
  EXPECT_EQ(guide.predictedBallId, BallId::None);

  // Forcing recomputes without a turn.
  (*t)[BallId::Ball5].ball.position.x = 0.01f;
  // The cue's yaw is still 0.01, so putting the ball back is not noticed until a recompute is
  // forced.
  guide.Update();
  EXPECT_FALSE(guide.ballPredicted);
  RayManager::ForceRecompute();
  guide.Update();
  EXPECT_EQ(guide.predictedBallId, BallId::Ball5);
}

// Disabling changes only the alpha, to 0.65, and copies the colour to the lines. Enabling sets
// both to the default colour; it does not bring back the one the stick had before.
TEST(RayManagerFrame, DisabledControlsKeepTheSticksColourAtReducedOpacity) {
  auto t = MakeTable({{BallId::CueBall, 0, 0}});
  FakeGuideContext ctx;
  Transform cueParent;
  RayManager guide(*t, cueParent, ctx);
  guide.stickColour = {0.2f, 0.4f, 0.6f, 1.0f};
  guide.DisableControls();
  EXPECT_EQ(guide.stickColour, (Rgba{0.2f, 0.4f, 0.6f, 0.65f}));
  EXPECT_EQ(guide.lineColour, guide.stickColour);
  guide.EnableControls();
  EXPECT_EQ(guide.stickColour, Rgba{});
  EXPECT_EQ(guide.lineColour, Rgba{});
}

TEST(RayManagerFrame, WhileAShotRunsOnlyTheCueBallAxisIsReset) {
  auto t = MakeTable({{BallId::CueBall, 0, 0}, {BallId::Ball4, 0.03f, 0.6f}});
  FakeGuideContext ctx;
  Transform cueParent;
  cueParent.position = t->balls[0].Position();
  RayManager guide(*t, cueParent, ctx);
  guide.Update();
  // Ball4 is 0.03 off the aim, so the hit is a cut and the axis starts away from Forward. Without
  // this check the reset below could pass unnoticed.
  ASSERT_NE(guide.axisOne, Vector3::Forward());
  const auto line1 = guide.lineRenderer1;

  ctx.shotRunning = true;
  cueParent.rotation = Quaternion::FromYaw(30.0f);
  guide.Update();
  EXPECT_EQ(guide.axisOne, Vector3::Forward());
  EXPECT_EQ(guide.predictedBallId, BallId::Ball4);
  EXPECT_EQ(guide.lineRenderer1, line1);
  // The new yaw is stored even though the lines and the predicted ball still belong to the old
  // one.
  EXPECT_NEAR(RayManager::lastRotation, 30.0f, 1e-4f);
}

}  // namespace
}  // namespace orv
