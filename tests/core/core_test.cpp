/*
 * Checks the arithmetic the game is built on, then its callback list. Fast or home-made routines
 * are compared with a slower or standard counterpart over many inputs, while conventions such as
 * yaw direction and near-zero thresholds are pinned with hand-picked values. The callback tests
 * change a list from inside its own handlers. No test depends on another or on shared state.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "game/core/DetMath.h"
#include "game/core/Quaternion.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"

namespace orv {
namespace {

TEST(Rounding, FastPathMatchesTextForm) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> wide(-12.0f, 12.0f);
  std::uniform_int_distribution<int> steps(-200000, 200000);
  for (int i = 0; i < 300000; ++i) {
    // Random values and values right at decimal ties and their float neighbours.
    float v = (i % 2) ? wide(rng) : static_cast<float>(steps(rng)) * 0.00005f;
    // Every third value moves up to the next float. As 2 and 3 share no factor, this touches both
    // the random values and the ties, such as 12345 steps = 0.61725, a tie at four decimals.
    if (i % 3 == 0) v = std::nextafter(v, 1e9f);
    for (int n : {2, 3, 4}) {
      const float a = RoundDecimals(v, n), b = RoundDecimalsViaText(v, n);
      // Negative and positive zero compare equal, so the sign needs its own check.
      ASSERT_EQ(std::signbit(a), std::signbit(b)) << v << " " << n;
      ASSERT_EQ(a, b) << v << " decimals " << n;
    }
  }
}

TEST(Rounding, KnownValues) {
  EXPECT_EQ(R3(0.0625f), 0.062f);   // exact binary tie rounds half to even
  EXPECT_EQ(R3(0.1234f), 0.123f);
  EXPECT_EQ(R4(-1.23456f), -1.2346f);
  EXPECT_EQ(R2(0.999f), 1.0f);
  EXPECT_EQ(ShortestFloat(0.1f), "0.1");
}

TEST(DetMath, TrigAgreesWithLibmToFloatPrecision) {
  // The range covers a little over three full turns each way, so argument reduction is tested too.
  for (float x = -20.0f; x <= 20.0f; x += 0.0137f) {
    EXPECT_NEAR(det::Sin(x), std::sin(x), 2e-7f) << x;
    EXPECT_NEAR(det::Cos(x), std::cos(x), 2e-7f) << x;
  }
  for (float y = -3.0f; y <= 3.0f; y += 0.37f)
    for (float x = -3.0f; x <= 3.0f; x += 0.29f) EXPECT_NEAR(det::Atan2(y, x), std::atan2(y, x), 3e-7f);
  for (float c = -1.0f; c <= 1.0f; c += 0.01f) EXPECT_NEAR(det::Acos(c), std::acos(c), 4e-7f) << c;
}

TEST(VectorMath, Conventions) {
  // A vector this short becomes zero instead of being scaled up to unit length.
  EXPECT_EQ(Normalize({0.000009f, 0.0f, 0.0f}), Vector3::Zero());
  EXPECT_TRUE(ApproxEqual({0.0f, 0.0f, 0.000009f}, Vector3::Zero()));
  EXPECT_FALSE(ApproxEqual({0.0f, 0.0f, 0.00002f}, Vector3::Zero()));
  EXPECT_EQ(Reflect({1.0f, 0.0f, 1.0f}, {0.0f, 0.0f, -1.0f}), Vector3(1.0f, 0.0f, -1.0f));
  // The factor is clamped to 1; unclamped, the result would be 3.
  EXPECT_EQ(Lerp(0.0f, 2.0f, 1.5f), 2.0f);
  EXPECT_NEAR(AngleDeg({1, 0, 0}, {1, 0, 1}), 45.0f, 1e-4f);
  // The second vector has length 2, so this also shows that length does not affect the result.
  const CosSin cs = AngleCosSin({1, 0, 0}, {0, 0, 2});
  EXPECT_NEAR(cs.cos, 0.0f, 1e-7f);
  EXPECT_NEAR(cs.sin, 1.0f, 1e-7f);
}

// Yaw is in degrees from +z towards +x: 90 is +x, 180 is -z and 270 is -x.
TEST(Quaternion, YawConvention) {
  const Vector3 ahead = Rotate(Quaternion::FromYaw(90.0f), Vector3::Forward());
  EXPECT_NEAR(ahead.x, 1.0f, 1e-6f);
  EXPECT_NEAR(ahead.z, 0.0f, 1e-6f);
  EXPECT_NEAR(YawOf({1.0f, 0.0f, 0.0f}), 90.0f, 1e-4f);
  EXPECT_NEAR(YawOf({0.0f, 0.0f, -1.0f}), 180.0f, 1e-4f);
  const Vector3 d = DirectionOfYaw(270.0f);
  EXPECT_NEAR(d.x, -1.0f, 1e-6f);
}

}  // namespace
}  // namespace orv

#include "game/core/CallbackList.h"

namespace orv {
namespace {
TEST(CallbackList, SubscribeAndUnsubscribeWhileRaising) {
  CallbackList<int> list;
  std::vector<std::string> calls;
  CallbackList<int>::Handle second = 0;
  // In round 1 the first handler removes the second before its turn, and the handler it adds waits
  // for the next round. Round 2 removes an already removed handle without effect and adds another
  // late handler, so just one late call is recorded.
  list.Subscribe([&](int v) {
    calls.push_back("first " + std::to_string(v));
    list.Unsubscribe(second);                                          // removes a later one
    list.Subscribe([&](int w) { calls.push_back("late " + std::to_string(w)); });
  });
  second = list.Subscribe([&](int) { calls.push_back("second"); });
  list.Raise(1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 1"}));
  calls.clear();
  list.Raise(2);
  EXPECT_EQ(calls, (std::vector<std::string>{"first 2", "late 2"}));
}

TEST(CallbackList, SelfUnsubscribeDuringRaise) {
  CallbackList<> list;
  int a = 0, b = 0;
  CallbackList<>::Handle h = 0;
  // The handle is captured by reference because it is assigned only after the lambda is made.
  // Removing itself must not make the list skip the next handler.
  h = list.Subscribe([&] { ++a; list.Unsubscribe(h); });
  list.Subscribe([&] { ++b; });
  list.Raise();
  list.Raise();
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(list.Count(), 1u);
}
}  // namespace
}  // namespace orv
