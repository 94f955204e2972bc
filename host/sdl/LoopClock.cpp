/*
 * Caps a frame's real length first and scales it second, so at speed 4 a 0.5 s stall moves the
 * time by 0.4 s.
 */
#include "host/sdl/LoopClock.h"

#include <algorithm>

namespace orv::sdl {

void LoopClock::Advance(double realSeconds) {
  const double real = std::clamp(realSeconds, 0.0, MAX_REAL_FRAME);
  delta_ = real * speed_;
  now_ += delta_;
  ++frames_;
}

}  // namespace orv::sdl
