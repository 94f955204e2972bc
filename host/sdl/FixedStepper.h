#pragma once
#include "game/platform/FixedStep.h"

namespace orv::sdl {

// Length of one fixed simulation step of the host loop, seconds: the table's step.
inline constexpr double HOST_FIXED_STEP = static_cast<double>(FIXED_STEP);

// Turns frame lengths into a whole number of fixed steps, carrying the remainder to the next
// frame. A frame never runs more than maxSteps; time beyond that is dropped so that a slow frame
// cannot make the next one slower still.
class FixedStepper {
 public:
  explicit FixedStepper(double step = HOST_FIXED_STEP, int maxSteps = 4000) : step_(step), maxSteps_(maxSteps) {}

  // Steps due after a frame of frameSeconds (loop-clock seconds).
  int StepsDue(double frameSeconds);
  double Step() const { return step_; }

 private:
  double step_;
  int maxSteps_;
  double carry_ = 0.0;
};

}  // namespace orv::sdl
