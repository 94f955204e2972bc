#pragma once
#include <cstdint>

namespace orv {

// A source of uniform random numbers. Game code takes one by reference so tests and the headless
// tool can seed it and replay the same choices.
class IRandom {
 public:
  virtual ~IRandom() = default;
  // Uniform in [0, 1).
  virtual float Value() = 0;
  // Uniform in [lo, hi); lo when hi <= lo.
  float Range(float lo, float hi);
};

// Deterministic generator (SplitMix64): the same seed gives the same sequence on every build.
class SeededRandom : public IRandom {
 public:
  explicit SeededRandom(uint64_t seed = 0) : state_(seed) {}
  float Value() override;
  uint64_t NextBits();

 private:
  uint64_t state_;
};

}  // namespace orv
