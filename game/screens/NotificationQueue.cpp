/*
 * Shows queued banners one after another: Enqueue starts the first when none is up, and each timer
 * calls ShowNext until the queue is empty.
 */
#include "game/screens/NotificationQueue.h"

namespace orv {

void NotificationQueue::Enqueue(const std::string& text) {
  if (text.empty()) return;
  queue_.push_back(text);
  if (!showing_) ShowNext();
}

void NotificationQueue::Clear() {
  queue_.clear();
  scheduler_.Cancel(timer_);
  timer_ = 0;
  showing_ = false;
  current_.clear();
}

void NotificationQueue::SetEnabled(bool enabled) {
  enabled_ = enabled;
  if (!enabled_) {
    // The banner on screen has already left the queue and is lost; waiting ones stay for
    // re-enabling.
    scheduler_.Cancel(timer_);
    showing_ = false;
    current_.clear();
  } else if (!showing_) {
    ShowNext();
  }
}

void NotificationQueue::ShowNext() {
  if (!enabled_ || queue_.empty()) {
    showing_ = false;
    current_.clear();
    return;
  }
  current_ = queue_.front();
  queue_.pop_front();
  showing_ = true;
  timer_ = scheduler_.After(BANNER_SECONDS, [this] { ShowNext(); });
}

}  // namespace orv
