/*
 * Builds rotations from an axis and an angle, applies them to vectors and converts between
 * horizontal directions and yaw. Sines, cosines and arc tangents come from det.
 */
#include "game/core/Quaternion.h"

#include "game/core/DetMath.h"
#include "game/core/VectorMath.h"

namespace orv {

Quaternion Quaternion::AngleAxisRad(float radians, const Vector3& axis) {
  float s, c;
  det::SinCos(radians * 0.5f, s, c);
  return {axis.x * s, axis.y * s, axis.z * s, c};
}

Quaternion Quaternion::AngleAxisDeg(float degrees, const Vector3& axis) {
  return AngleAxisRad(degrees * det::DEG2RAD, axis);
}

Quaternion Quaternion::FromYaw(float yawDegrees) { return AngleAxisDeg(yawDegrees, Vector3::Up()); }

// Needs a unit q, as the formula does not divide by its length. A yaw of 90 degrees takes (0, 0,
// 1) to (1, 0, 0).
Vector3 Rotate(const Quaternion& q, const Vector3& v) {
  const Vector3 u{q.x, q.y, q.z};
  const Vector3 t = Cross(u, v) * 2.0f;
  return v + t * q.w + Cross(u, t);
}

float YawOf(const Vector3& direction) {
  float deg = det::Atan2(direction.x, direction.z) * det::RAD2DEG;
  if (deg < 0.0f) deg += 360.0f;
  // A tiny negative angle plus 360 can round to exactly 360, which must become 0.
  if (deg >= 360.0f) deg -= 360.0f;
  return deg;
}

Vector3 DirectionOfYaw(float yawDegrees) {
  float s, c;
  det::SinCos(yawDegrees * det::DEG2RAD, s, c);
  return {s, 0.0f, c};
}

}  // namespace orv
