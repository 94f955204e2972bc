#pragma once
#include "game/platform/Engine.h"

namespace orv::sdl {

// The loop's clock. Each frame advances it by the real frame length times the speed factor, so
// --speed K runs every timer, sequence and fixed step K times faster than real time.
class LoopClock final : public IClock {
 public:
  explicit LoopClock(double speed = 1.0) : speed_(speed) {}

  // Starts a frame that took realSeconds of wall time; a stall is capped at MAX_REAL_FRAME.
  void Advance(double realSeconds);
  double Speed() const { return speed_; }

  double Now() const override { return now_; }
  float DeltaTime() const override { return static_cast<float>(delta_); }
  long long FrameCount() const override { return frames_; }

  static constexpr double MAX_REAL_FRAME = 0.1;  // seconds; longer stalls do not jump the game

 private:
  double speed_;
  double now_ = 0.0;
  double delta_ = 0.0;
  long long frames_ = 0;
};

}  // namespace orv::sdl
