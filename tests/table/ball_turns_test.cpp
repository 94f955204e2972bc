// Turns applied four balls at a time must give the bits of turning each ball on its own.
#include <gtest/gtest.h>

#include <cstring>

#include "game/core/VectorMath.h"
#include "game/table/BallManager.h"
#include "game/table/BallTurns.h"
#include "game/table/TableLayout.h"

namespace orv::test {
namespace {

TEST(BallTurns, QueuedTurnsMatchSingleTurns) {
  // Small and large rates (a half angle past the range without argument reduction), zero rates,
  // negative components, and a count that leaves a part-filled group of four.
  const Vector3 rates[] = {{35.0f, 0.0f, -12.0f}, {0.0f, 0.0f, 0.0f},      {-180.0f, 4.0f, 0.5f},
                           {1e-3f, 0.0f, 0.0f},   {0.0f, 900.0f, 0.0f},    {120.0f, -30.0f, 250.0f},
                           {-0.25f, 0.0f, 3.0f},  {2000.0f, 0.0f, -1e4f},  {0.0f, -6.0f, 0.0f}};
  BallManager bm(TableLayout::Default());
  std::vector<Quaternion> expected;
  for (size_t i = 0; i < std::size(rates); ++i) {
    Quaternion& q = bm.balls[i + 1].ball.rotation;
    q = NormalizeQ(Quaternion::AngleAxisRad(0.3f * static_cast<float>(i), Normalize(Vector3{1.0f, 2.0f, 0.5f})) * q);
    Quaternion single = q;
    for (int step = 0; step < 50; ++step) TurnBall(single, rates[i], 0.005f);
    expected.push_back(single);
  }
  for (int step = 0; step < 50; ++step) {
    // Queued out of id order, as the table's loop never does, to show the order is the queue's.
    for (size_t i = std::size(rates); i-- > 0;) QueueTurn(bm, i + 1, rates[i], 0.005f);
    ApplyQueuedTurns(bm, 0.005f);
    EXPECT_EQ(bm.turns.count, 0u);
  }
  for (size_t i = 0; i < std::size(rates); ++i) {
    EXPECT_EQ(std::memcmp(&bm.balls[i + 1].ball.rotation, &expected[i], sizeof(Quaternion)), 0) << "rates " << i;
  }
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {
// A ball turned twice before the queue is applied: the second turn starts from the first's result.
TEST(BallTurns, SecondTurnOfOneBallFollowsTheFirst) {
  BallManager bm(TableLayout::Default());
  Quaternion expected = bm.balls[3].ball.rotation;
  TurnBall(expected, {40.0f, 0.0f, 10.0f}, 0.005f);
  TurnBall(expected, {-5.0f, 2.0f, 60.0f}, 0.005f);
  QueueTurn(bm, 3, {40.0f, 0.0f, 10.0f}, 0.005f);
  QueueTurn(bm, 3, {-5.0f, 2.0f, 60.0f}, 0.005f);
  ApplyQueuedTurns(bm, 0.005f);
  EXPECT_EQ(std::memcmp(&bm.balls[3].ball.rotation, &expected, sizeof(Quaternion)), 0);
}
}  // namespace
}  // namespace orv::test
