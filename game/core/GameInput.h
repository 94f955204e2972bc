#pragma once
#include "game/core/Vector3.h"

namespace orv {

// Shared aiming and stroke input state, one per game. Touch handlers, the spin selector, the
// computer opponent and the match controller all write it; the stick and the stroke read it.
struct GameInput {
  static inline bool MoveCueBall = false;  // the player may place the cue ball by hand
  static inline bool Released = false;     // a stroke was released with power Force
  static inline bool Pulled = false;       // the power slider is being pulled
  static inline bool MoveSpin = false;     // the spin selector is open
  static inline float Force = 0.0f;        // power, 0..1
  static inline Vector2 spin{};            // spin input in the unit disc: y top(+)/back(-), x side
  static inline bool Inactive = false;     // controls off while it is not the local player's turn

  // Clears MoveCueBall, Released, Pulled and Force.
  static void Reset() {
    MoveCueBall = false;
    Released = false;
    Pulled = false;
    Force = 0.0f;
  }
};

}  // namespace orv
