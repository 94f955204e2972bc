#pragma once
#include <functional>

namespace orv {

// The tutorial's frame-rate probe: measures the smoothed frame rate for 5 seconds and lowers the
// graphics setting one step at a time while the device stays below 59 frames per second.
class QualityCheck {
 public:
  static constexpr float MEASURE_SECONDS = 5.0f;
  static constexpr float TARGET_FPS = 59.0f;
  static constexpr float SMOOTHING = 0.1f;

  // get and set reach the graphics setting (0 low .. 2 high).
  QualityCheck(std::function<int()> getSetting, std::function<void(int)> setSetting);

  void Start();
  // One frame of real (unscaled) time, seconds.
  void Frame(float frameSeconds);
  bool Running() const { return running_; }
  bool Finished() const { return finished_; }
  // Average of the last completed measurement, frames per second.
  float LastAverage() const { return lastAverage_; }

 private:
  void BeginMeasure();

  std::function<int()> get_;
  std::function<void(int)> set_;
  bool running_ = false, finished_ = false;
  int g_ = 2;
  float elapsed_ = 0.0f, smoothed_ = 0.0f, lastAverage_ = 0.0f;
  double sum_ = 0.0;
  long count_ = 0;
};

}  // namespace orv
