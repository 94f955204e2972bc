// The contact prediction's four-at-a-time strip test (used while StepTable steps the balls) must
// never turn down a ball that the exact test would accept: with and without it, every prediction
// and every step come out the same bit for bit.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "host/headless/Lcg.h"
#include "game/core/DetMath.h"
#include "game/table/CollisionDetection.h"
#include "game/table/Pockets.h"
#include "game/table/StripTest.h"
#include "tests/support/TableFixture.h"

namespace orv::test {
namespace {

bool SameBits(const Vector3& a, const Vector3& b) { return std::memcmp(&a, &b, sizeof a) == 0; }
bool SameBits(const Quaternion& a, const Quaternion& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Ball 0's prediction, first from the balls themselves, then through the lanes; on the way the
// strip test eight lanes at a time must give the bits of four at a time.
// Returns whether a contact was predicted.
bool ExpectSamePrediction(Table& t, const char* what, int round) {
  Ball& b = t[0];
  b.hitAt = {};
  b.OnHit();
  const BallId plainId = b.nextBallId;
  const Vector3 plainAt = b.hitAt;
  for (size_t i = 0; i < t.bm.balls.size(); ++i) t.bm.CopyToLanes(i);
  if (StripTestWideAvailable() && StripTestHolds(b)) {
    const size_t n = t.bm.balls.size();
    EXPECT_EQ(StripTestWide(b, t.bm.lanes, n), StripTestNarrow(b, t.bm.lanes, n)) << what << " " << round;
  }
  t.bm.lanes.live = true;
  b.hitAt = {};
  b.OnHit();
  t.bm.lanes.live = false;
  EXPECT_EQ(b.nextBallId, plainId) << what << " " << round;
  EXPECT_TRUE(SameBits(b.hitAt, plainAt)) << what << " " << round;
  return plainId != BallId::None;
}

// Other balls put just inside and just outside the strip where the exact test changes its mind:
// 2r off the line of travel, give or take a few parts in ten thousand, ahead of and behind the
// ball, at rest and moving, so that any strip drawn too tight shows as a lost contact.
TEST(PredictionLanes, StripEdgeCasesPredictAsTheExactTest) {
  Lcg rng{7u};
  int found = 0;
  for (int round = 0; round < 400; ++round) {
    Table t;
    const float y = t.Y();
    const float cx = rng.Range(-0.4f, 0.4f), cz = rng.Range(-0.9f, 0.9f);
    t.Put(0, cx, cz);
    const float angle = rng.Range(0.0f, 6.2831853f);
    const float speed = rng.Range(0.01f, 5.5f);
    const Vector3 dir{det::Cos(angle), 0.0f, det::Sin(angle)};
    t[0].velocity = dir * speed;
    const Vector3 side{-dir.z, 0.0f, dir.x};
    const float twoR = 2.0f * t[0].radius;
    for (int id = 1; id < 16; ++id) {
      const float along = rng.Range(-0.3f, 2.0f);
      const float off = twoR * (1.0f + rng.Range(-2e-3f, 2e-3f)) * (rng.Next01() < 0.5f ? -1.0f : 1.0f);
      const Vector3 p = Vector3{cx, y, cz} + dir * along + side * off;
      t.Put(id, p.x, p.z);
      if (rng.Next01() < 0.5f) {
        const float a = rng.Range(0.0f, 6.2831853f);
        t[id].velocity = Vector3{det::Cos(a), 0.0f, det::Sin(a)} * rng.Range(0.0f, 5.5f);
        t[id].lastInitialPositionBF = t[id].initialPositionBF - t[id].velocity * 0.005f;
      }
    }
    found += ExpectSamePrediction(t, "edge", round);
  }
  EXPECT_GT(found, 200);
}

TEST(PredictionLanes, ScatteredTablesPredictAsTheExactTest) {
  Lcg rng{11u};
  int found = 0;
  for (int round = 0; round < 400; ++round) {
    Table t;
    for (int id = 0; id < 16; ++id) {
      t.Put(id, rng.Range(-0.55f, 0.55f), rng.Range(-1.1f, 1.1f));
      if (id == 0 || rng.Next01() < 0.4f) {
        t[id].velocity = {rng.Range(-4.0f, 4.0f), 0.0f, rng.Range(-4.0f, 4.0f)};
        t[id].reduceDynamicFriction = rng.Next01() < 0.3f;
      }
    }
    if (round % 7 == 0) t[3].pocketed = true;
    found += ExpectSamePrediction(t, "scatter", round);
  }
  EXPECT_GT(found, 100);
}

// The plain table step: the same loop as StepTable but with the lanes never live.
void StepWithoutLanes(BallManager& bm) {
  for (Ball& b : bm.balls) {
    if (b.ball.visible) b.FixedStep();
  }
  bm.pockets.FixedStep(bm);
  DetectBallCollisions(bm);
}

// A full-power break and a scattered table stepped both ways: a lane copy missed anywhere in the
// step (a contact, a cushion, a pot) shows as a different state, and the turns applied four at a
// time at the end of the table's step as a different rotation from turning each ball in its step.
TEST(PredictionLanes, StepsWithLanesMatchStepsWithout) {
  for (int shot = 0; shot < 2; ++shot) {
    Table a, b;
    for (Table* t : {&a, &b}) {
      t->rec.isBreak = shot == 0;
      if (shot == 1) {
        Lcg rng{3u};
        std::vector<std::pair<float, float>> spots;
        for (int id = 0; id < 16; ++id) {
          for (;;) {
            const float x = rng.Range(-0.5f, 0.5f), z = rng.Range(-1.0f, 1.0f);
            bool clear = true;
            for (auto [ox, oz] : spots) clear = clear && (ox - x) * (ox - x) + (oz - z) * (oz - z) > 0.0036f;
            if (clear) {
              spots.push_back({x, z});
              t->Put(id, x, z);
              break;
            }
          }
        }
        // At ball 1, slightly off full, with some spin.
        const Vector3 at = Normalize((*t)[1].ball.position - (*t)[0].ball.position);
        t->Roll(0, Vector3{at.x + 0.02f, 0.0f, at.z} * 4.5f, {0.0f, 0.2f, 0.1f});
      } else {
        t->Roll(0, {0.0f, 0.0f, 5.5f});
      }
    }
    for (int step = 0; step < 3000; ++step) {
      StepTable(a.bm);
      StepWithoutLanes(b.bm);
      for (size_t i = 0; i < a.bm.balls.size(); ++i) {
        const Ball& x = a.bm.balls[i];
        const Ball& y = b.bm.balls[i];
        ASSERT_TRUE(SameBits(x.ball.position, y.ball.position)) << shot << " step " << step << " ball " << i;
        ASSERT_TRUE(SameBits(x.velocity, y.velocity)) << shot << " step " << step << " ball " << i;
        ASSERT_TRUE(SameBits(x.initialAngularVelocity, y.initialAngularVelocity)) << shot << " step " << step;
        ASSERT_TRUE(SameBits(x.ball.rotation, y.ball.rotation)) << shot << " step " << step << " ball " << i;
        ASSERT_EQ(x.nextBallId, y.nextBallId) << shot << " step " << step << " ball " << i;
        if (x.nextBallId != BallId::None) {
          ASSERT_TRUE(SameBits(x.hitAt, y.hitAt)) << shot << " step " << step;
        }
      }
    }
    EXPECT_EQ(a.rec.contactPairs, b.rec.contactPairs);
    EXPECT_GT(a.rec.contactPairs.size(), 3u) << shot;
  }
}

}  // namespace
}  // namespace orv::test
