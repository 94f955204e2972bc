#include "game/ai/AIShotMath.h"

#include <algorithm>
#include <cmath>

#include "game/core/VectorMath.h"

namespace orv {

namespace {
constexpr float BANK_HEIGHT = 0.7933f;        // height of the bank target points
constexpr float BANK_END_Z = 1.097f;          // end-cushion line of the bank aim
constexpr float BANK_SIDE_X = 0.526f;         // long-cushion line of the bank aim
constexpr float POWER_DISTANCE_SCALE = 1.3f;  // distance at which the distance term reaches 0.5
constexpr float MIN_POWER = 0.3f;
}  // namespace

float SignedYawAngle(const Vector3& from, const Vector3& to) {
  const Vector3 a{from.x, 0.0f, from.z}, b{to.x, 0.0f, to.z};
  const float angle = AngleDeg(a, b);
  // Sign of the turn about +y: (a x b).y = a.z b.x - a.x b.z; a zero cross product counts positive.
  const float crossY = a.z * b.x - a.x * b.z;
  return crossY < 0.0f ? -angle : angle;
}

float AIShotPower(float distance, float fullness) {
  const float power = Clamp01(distance * 0.5f / POWER_DISTANCE_SCALE + (1.0f - std::max(0.1f, 1.0f - fullness)) * 0.5f);
  return std::max(power, MIN_POWER);
}

bool MiddleCornerTest(const Vector3& position) {
  const float ax = std::fabs(position.x), az = std::fabs(position.z);
  return (ax > 0.3f && az < 0.034f) || (ax < 0.263f && az < 0.152f) || (ax < 0.125f && az < 0.393f);
}

Vector3 BankTarget(const Vector3& pivot, const Vector3& ghost, const Vector3& objectBall, bool endCushion) {
  if (endCushion) {
    return {(pivot.x + ghost.x) / 2.0f, BANK_HEIGHT, ghost.z < objectBall.z ? -BANK_END_Z : BANK_END_Z};
  }
  return {ghost.x < objectBall.x ? -BANK_SIDE_X : BANK_SIDE_X, BANK_HEIGHT, (pivot.z + ghost.z) / 2.0f};
}

}  // namespace orv
