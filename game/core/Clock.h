#pragma once

namespace orv {

// The loop's clock: seconds since start and the length of the current frame. Sequences that wait
// seconds read this clock, so tests run them on a manual clock.
class IClock {
 public:
  virtual ~IClock() = default;
  virtual double Now() const = 0;        // seconds on the loop's clock
  virtual float DeltaTime() const = 0;   // length of the current frame, seconds
  virtual long long FrameCount() const = 0;
};

}  // namespace orv
