#include "game/core/Random.h"

#include <cmath>

namespace orv {

float IRandom::Range(float lo, float hi) {
  if (!(hi > lo)) return lo;
  const float v = lo + (hi - lo) * Value();
  // Rounding of lo + (hi - lo) * v can land on hi itself; the range is half-open.
  return v < hi ? v : std::nextafter(hi, lo);
}

uint64_t SeededRandom::NextBits() {
  uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

float SeededRandom::Value() {
  // The top 24 bits give every float of [0, 1) spaced 2^-24 apart, exactly.
  return static_cast<float>(NextBits() >> 40) * (1.0f / 16777216.0f);
}

}  // namespace orv
