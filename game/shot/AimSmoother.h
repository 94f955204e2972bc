#pragma once
#include <array>
#include <cstddef>

#include "game/core/Vector3.h"

namespace orv {

// Averages the last few finger points so the aim does not jitter with the touch sensor.
class AimSmoother {
 public:
  static constexpr size_t POINTS = 7;

  // Adds p (dropping the oldest of POINTS first) and returns the average of the buffer.
  Vector2 Add(Vector2 p) {
    points_[(start_ + count_) % POINTS] = p;
    if (count_ < POINTS) {
      ++count_;
    } else {
      start_ = (start_ + 1) % POINTS;
    }
    Vector2 sum{};
    for (size_t i = 0; i < count_; ++i) {
      sum.x += points_[(start_ + i) % POINTS].x;
      sum.y += points_[(start_ + i) % POINTS].y;
    }
    const float n = static_cast<float>(count_);
    return {sum.x / n, sum.y / n};
  }
  void Clear() { start_ = count_ = 0; }
  size_t Count() const { return count_; }

 private:
  std::array<Vector2, POINTS> points_{};
  size_t start_ = 0, count_ = 0;
};

}  // namespace orv
