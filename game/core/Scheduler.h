#pragma once
#include <functional>
#include <vector>

#include "game/core/Clock.h"

namespace orv {

// Sequences that wait seconds on the loop's clock: delayed calls and tweens. The loop calls
// Update once per frame; tests drive it with a manual clock, so nothing here sleeps.
class Scheduler {
 public:
  using Handle = unsigned long long;

  explicit Scheduler(const IClock& clock) : clock_(clock) {}

  // Calls fn once, the first Update at or after now + seconds.
  Handle After(double seconds, std::function<void()> fn);
  // Calls step(progress 0..1) every Update for seconds, then step(1) and done (may be empty).
  Handle Tween(double seconds, std::function<void(float)> step, std::function<void()> done = {});
  // Stops a pending call or tween; its done callback is not called. Unknown handles are ignored.
  void Cancel(Handle h);
  void CancelAll();
  bool IsPending(Handle h) const;
  size_t PendingCount() const;

  // Runs what is due on the clock's current time. Callbacks may schedule or cancel.
  void Update();

  const IClock& Clock() const { return clock_; }

 private:
  struct Task {
    Handle handle;
    double start;
    double duration;
    std::function<void(float)> step;
    std::function<void()> done;
  };
  Handle Add(double seconds, std::function<void(float)> step, std::function<void()> done);

  const IClock& clock_;
  std::vector<Task> tasks_;
  Handle last_ = 0;
};

}  // namespace orv
