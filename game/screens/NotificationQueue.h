#pragma once
#include <deque>
#include <string>

#include "game/core/Scheduler.h"

namespace orv {

// The overlay's one-line banners, shown one at a time in the order they were queued. The window
// draws Current() while IsShowing().
class NotificationQueue {
 public:
  static constexpr float BANNER_SECONDS = 2.0f;  // how long each banner stays up

  explicit NotificationQueue(Scheduler& scheduler) : scheduler_(scheduler) {}
  ~NotificationQueue() { scheduler_.Cancel(timer_); }
  NotificationQueue(const NotificationQueue&) = delete;
  NotificationQueue& operator=(const NotificationQueue&) = delete;

  // Queues a banner; empty texts are dropped. Nothing shows while banners are disabled.
  void Enqueue(const std::string& text);
  // Drops the queue and the banner on screen.
  void Clear();
  // Banners start showing once enabled (the table scene has loaded).
  void SetEnabled(bool enabled);
  bool IsEnabled() const { return enabled_; }
  bool IsShowing() const { return showing_; }
  const std::string& Current() const { return current_; }
  size_t Waiting() const { return queue_.size(); }

 private:
  void ShowNext();

  Scheduler& scheduler_;
  std::deque<std::string> queue_;
  std::string current_;
  bool showing_ = false;
  bool enabled_ = true;
  Scheduler::Handle timer_ = 0;
};

}  // namespace orv
