#pragma once

namespace orv {

// Length of one fixed step of the host loop, seconds. Every per-step quantity of the table (spin
// decay, the one-step-ahead prediction of contacts) depends on it. 200 steps a second keeps the
// fastest stroke of the best cue (5.5 m/s) below one ball radius per step (0.0275 < 0.0285 m), so
// a ball can never cross a cushion line, a jaw or another ball between two steps unseen.
inline constexpr float FIXED_STEP = 0.005f;

}  // namespace orv
