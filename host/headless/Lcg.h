#pragma once
#include <cstdint>

namespace orv {

// A small linear congruential generator: identical numbers on every standard library, so a seeded
// set of shots is the same everywhere (the pinned shot set is drawn with it).
struct Lcg {
  uint32_t state;
  // Uniform in [0, 1), 24 bits.
  float Next01() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / 16777216.0f;
  }
  float Range(float lo, float hi) { return lo + (hi - lo) * Next01(); }
  bool Chance(float p) { return Next01() < p; }
};

}  // namespace orv
