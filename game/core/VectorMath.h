#pragma once
#include <cmath>

#include "game/core/Vector3.h"

// Vector conventions shared by the table, the stroke, the guide and the computer opponent.
namespace orv {

inline constexpr float VECTOR_EPSILON = 0.00001f;          // normalising shorter vectors gives zero
inline constexpr float VECTOR_EQUAL_SQR = 1e-10f;          // equality: squared difference below this

constexpr float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
inline float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }

// Unit vector along v; the zero vector when |v| <= 0.00001.
inline Vector3 Normalize(const Vector3& v) {
  const float mag = v.Magnitude();
  return mag > VECTOR_EPSILON ? v / mag : Vector3::Zero();
}
// Equality of the table: squared length of the difference below 1e-10.
inline bool ApproxEqual(const Vector3& a, const Vector3& b) { return (a - b).SqrMagnitude() < VECTOR_EQUAL_SQR; }
inline bool IsZero(const Vector3& v) { return v.SqrMagnitude() < VECTOR_EQUAL_SQR; }

// u - 2 (u.n) n for a unit normal n.
constexpr Vector3 Reflect(const Vector3& u, const Vector3& n) { return u - n * (2.0f * Dot(u, n)); }

constexpr float Clamp01(float t) { return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t); }
// a + (b - a) t with t clamped to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
inline Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * Clamp01(t); }
// (x - a) / (b - a) clamped to [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float x) { return a != b ? Clamp01((x - a) / (b - a)) : 0.0f; }

// Cosine and sine of the angle between a and b (angle in [0, 180] degrees) from the dot product,
// without trigonometry. Both zero-length: cos 1, sin 0 (an angle of 0, as the angle convention gives).
struct CosSin {
  float cos = 1.0f;
  float sin = 0.0f;
};
inline CosSin AngleCosSin(const Vector3& a, const Vector3& b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return {};
  float c = Dot(a, b) / denom;
  c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
  const float s2 = 1.0f - c * c;
  return {c, s2 > 0.0f ? std::sqrt(s2) : 0.0f};
}

// Angle between a and b in degrees, in [0, 180], with the project's deterministic arc cosine.
float AngleDeg(const Vector3& a, const Vector3& b);

}  // namespace orv
