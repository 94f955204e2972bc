#include "host/sdl/FixedStepper.h"

#include <cmath>

namespace orv::sdl {

int FixedStepper::StepsDue(double frameSeconds) {
  if (!(frameSeconds > 0.0)) return 0;
  carry_ += frameSeconds;
  // A tiny epsilon keeps 1/300 + 1/300 + 1/300 from rounding one step short.
  double whole = std::floor(carry_ / step_ + 1e-9);
  if (whole > maxSteps_) {
    whole = maxSteps_;
    carry_ = 0.0;
  } else {
    carry_ -= whole * step_;
    if (carry_ < 0.0) carry_ = 0.0;
  }
  return static_cast<int>(whole);
}

}  // namespace orv::sdl
