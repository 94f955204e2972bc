#pragma once
#include <cmath>

#include "game/core/Vector3.h"

namespace orv {

// Rotation as a unit quaternion (x, y, z, w), composed with the project's deterministic sine and
// cosine.
struct Quaternion {
  float x = 0.0f, y = 0.0f, z = 0.0f, w = 1.0f;
  constexpr bool operator==(const Quaternion&) const = default;

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  // Rotation by angle radians about a unit axis.
  static Quaternion AngleAxisRad(float radians, const Vector3& axis);
  // Rotation by angle degrees about a unit axis.
  static Quaternion AngleAxisDeg(float degrees, const Vector3& axis);
  // Rotation about the up axis by yaw degrees: 0 faces +z, 90 faces +x.
  static Quaternion FromYaw(float yawDegrees);
};

// Composition: a * b applies b first, then a.
inline Quaternion operator*(const Quaternion& a, const Quaternion& b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y,
          a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x,
          a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}
Vector3 Rotate(const Quaternion& q, const Vector3& v);
// q scaled to unit length; the identity for a zero q.
inline Quaternion NormalizeQ(const Quaternion& q) {
  const float n = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
  if (n <= 0.0f) return Quaternion::Identity();
  return {q.x / n, q.y / n, q.z / n, q.w / n};
}

// Yaw in degrees [0, 360) of a horizontal direction: 0 along +z, 90 along +x.
float YawOf(const Vector3& direction);
// Unit horizontal direction of a yaw in degrees.
Vector3 DirectionOfYaw(float yawDegrees);

}  // namespace orv
