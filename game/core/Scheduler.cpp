/*
 * Keeps delayed calls and tweens in one task list and runs them from Update against the clock.
 * After and Tween both go through Add, which records the start time. Handle 0 marks a task as
 * cancelled or finished; such tasks stay in the list until Update ends, so callbacks can cancel
 * without shifting the indexes in use.
 */
#include "game/core/Scheduler.h"

#include <algorithm>

namespace orv {

Scheduler::Handle Scheduler::Add(double seconds, std::function<void(float)> step, std::function<void()> done) {
  // Counting starts at 1, which keeps 0 free as the dead mark.
  const Handle h = ++last_;
  // A negative or non-finite wait runs at the next update instead of never.
  const double wait = seconds > 0.0 && seconds < 1e12 ? seconds : 0.0;
  tasks_.push_back({h, clock_.Now(), wait, std::move(step), std::move(done)});
  return h;
}

Scheduler::Handle Scheduler::After(double seconds, std::function<void()> fn) {
  return Add(seconds, {}, std::move(fn));
}

Scheduler::Handle Scheduler::Tween(double seconds, std::function<void(float)> step, std::function<void()> done) {
  return Add(seconds, std::move(step), std::move(done));
}

void Scheduler::Cancel(Handle h) {
  for (auto& t : tasks_) {
    if (t.handle == h) t.handle = 0;
  }
}

void Scheduler::CancelAll() {
  for (auto& t : tasks_) t.handle = 0;
}

bool Scheduler::IsPending(Handle h) const {
  return h != 0 && std::any_of(tasks_.begin(), tasks_.end(), [h](const Task& t) { return t.handle == h; });
}

size_t Scheduler::PendingCount() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](const Task& t) { return t.handle != 0; }));
}

void Scheduler::Update() {
  const double now = clock_.Now();
  // Only tasks present when the update began run now; ones added by callbacks wait for the next.
  const size_t n = tasks_.size();
  for (size_t i = 0; i < n; ++i) {
    if (tasks_[i].handle == 0) continue;
    const double elapsed = now - tasks_[i].start;
    const bool finished = elapsed >= tasks_[i].duration;
    if (tasks_[i].step) {
      // For a 2 second tween started at 10, time 10.5 gives 0.25 and time 12.3 gives 1.
      const float p = finished || tasks_[i].duration <= 0.0 ? 1.0f : static_cast<float>(elapsed / tasks_[i].duration);
      // Called through a copy, since a callback that adds a task may reallocate tasks_ and destroy
      // the function being run.
      auto step = tasks_[i].step;
      step(p < 0.0f ? 0.0f : p);
      if (tasks_[i].handle == 0) continue;  // cancelled by its own step
    }
    if (finished) {
      auto done = std::move(tasks_[i].done);
      // Cleared before done runs, so the handle is no longer pending inside it.
      tasks_[i].handle = 0;
      if (done) done();
    }
  }
  std::erase_if(tasks_, [](const Task& t) { return t.handle == 0; });
}

}  // namespace orv
