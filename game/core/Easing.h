#pragma once

namespace orv {

// Easing curves over t in 0..1 for tweens of the display.
namespace Easing {
constexpr float Linear(float t) { return t; }
// Pulls back a little before moving on (the match-over banner's scale).
constexpr float InBack(float t) {
  constexpr float c1 = 1.70158f;
  constexpr float c3 = c1 + 1.0f;
  return c3 * t * t * t - c1 * t * t;
}
constexpr float InOutQuad(float t) { return t < 0.5f ? 2.0f * t * t : 1.0f - (-2.0f * t + 2.0f) * (-2.0f * t + 2.0f) / 2.0f; }
}  // namespace Easing

}  // namespace orv
