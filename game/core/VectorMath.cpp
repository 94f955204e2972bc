/*
 * Turns the normalised dot product into degrees, giving 0 when the lengths are too small to divide
 * by.
 */
#include "game/core/VectorMath.h"

#include "game/core/DetMath.h"

namespace orv {

float AngleDeg(const Vector3& a, const Vector3& b) {
  const float denom = std::sqrt(a.SqrMagnitude() * b.SqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  float c = Dot(a, b) / denom;
  return det::Acos(c) * det::RAD2DEG;
}

}  // namespace orv
