#include "game/core/VectorMath.h"

#include "game/core/DetMath.h"

namespace orv {

CosSin AngleCosSin(const Vector3& a, const Vector3& b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return {};
  float c = Dot(a, b) / denom;
  c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
  const float s2 = 1.0f - c * c;
  return {c, s2 > 0.0f ? std::sqrt(s2) : 0.0f};
}

float AngleDeg(const Vector3& a, const Vector3& b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  float c = Dot(a, b) / denom;
  return det::Acos(c) * det::RAD2DEG;
}

}  // namespace orv
