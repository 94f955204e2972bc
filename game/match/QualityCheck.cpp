/*
 * Measures in rounds: Start opens one, Frame feeds it, and at its end the setting either drops by
 * one for another round or is written back and the probe finishes. Each round rereads the setting,
 * so stepping down relies on the getter returning what the setter stored.
 */
#include "game/match/QualityCheck.h"

#include <cmath>

namespace orv {

QualityCheck::QualityCheck(std::function<int()> getSetting, std::function<void(int)> setSetting)
    : get_(std::move(getSetting)), set_(std::move(setSetting)) {}

void QualityCheck::Start() {
  running_ = true;
  finished_ = false;
  BeginMeasure();
}

void QualityCheck::BeginMeasure() {
  g_ = get_ ? get_() : 0;
  elapsed_ = 0.0f;
  smoothed_ = 0.0f;
  sum_ = 0.0;
  count_ = 0;
}

void QualityCheck::Frame(float frameSeconds) {
  if (!running_) return;
  if (!std::isfinite(frameSeconds) || frameSeconds < 0.0f) frameSeconds = 0.0f;
  smoothed_ += (frameSeconds - smoothed_) * SMOOTHING;
  // A frame of no measurable length says nothing about the rate; it must not divide by zero.
  if (smoothed_ > 0.0f) {
    sum_ += 1.0 / static_cast<double>(smoothed_);
    ++count_;
  }
  elapsed_ += frameSeconds;
  if (elapsed_ < MEASURE_SECONDS) return;
  lastAverage_ = count_ > 0 ? static_cast<float>(sum_ / static_cast<double>(count_)) : 0.0f;
  // An average of 45 at setting 2 stores 1 and measures again; at setting 0 the probe ends however
  // low the average is.
  if (lastAverage_ < TARGET_FPS && g_ > 0) {
    if (set_) set_(g_ - 1);
    BeginMeasure();
    return;
  }
  if (set_) set_(g_);
  running_ = false;
  finished_ = true;
}

}  // namespace orv
