#pragma once
#include "game/platform/Engine.h"

namespace orv {

// A loop clock that moves only when told: tests and orvanel-sim drive frames and waits with it.
class ManualClock final : public IClock {
 public:
  double Now() const override { return now_; }
  float DeltaTime() const override { return deltaTime_; }
  long long FrameCount() const override { return frameCount_; }

  // One frame of dt seconds: time advances by dt, the frame length becomes dt, the count grows.
  void Tick(float dt) {
    now_ += dt;
    deltaTime_ = dt;
    ++frameCount_;
  }
  // Moves time on by seconds without starting a frame.
  void Advance(double seconds) { now_ += seconds; }
  void SetTime(double seconds) { now_ = seconds; }
  void SetDeltaTime(float dt) { deltaTime_ = dt; }
  void SetFrameCount(long long frames) { frameCount_ = frames; }

 private:
  double now_ = 0.0;
  float deltaTime_ = 0.0f;
  long long frameCount_ = 0;
};

}  // namespace orv
