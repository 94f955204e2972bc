#pragma once

namespace orv {

// The most that a stroke of the cue catalogue carries: the best cue's force value F (its top
// speed, m/s) and its spin value S.
struct StrokeLimits {
  float maxPull = 0.0f;
  float maxSpin = 0.0f;
};

// Limits far beyond any cue, for a table whose owner knows no catalogue; the simulation's step
// bound still ends any shot they let through.
inline constexpr StrokeLimits LOOSE_STROKE_LIMITS{20.0f, 10.0f};

}  // namespace orv
