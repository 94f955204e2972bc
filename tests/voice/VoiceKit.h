#pragma once
// Speech for the voice tests: a generated tone in 20 ms frames, and what a listener can measure of
// what it played (its frequency and its loudness).
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "game/platform/Voice.h"

namespace orv::voicetest {

// Frame k of a sine tone at hz, amplitude amp (samples continue across frames).
inline std::vector<int16_t> ToneFrame(double hz, int k, double amp = 12000.0) {
  std::vector<int16_t> out(VOICE_FRAME_SAMPLES);
  for (size_t i = 0; i < out.size(); ++i) {
    const double t = static_cast<double>(static_cast<size_t>(k) * VOICE_FRAME_SAMPLES + i) / VOICE_SAMPLE_RATE;
    out[i] = static_cast<int16_t>(amp * std::sin(2 * std::numbers::pi * hz * t));
  }
  return out;
}

// The frequency of a steady tone from its upward zero crossings.
inline double MeasuredHz(const std::vector<int16_t>& s, size_t from, size_t to) {
  int crossings = 0;
  size_t first = 0, last = 0;
  for (size_t i = from + 1; i < to && i < s.size(); ++i)
    if (s[i - 1] < 0 && s[i] >= 0) {
      if (crossings == 0) first = i;
      last = i;
      ++crossings;
    }
  if (crossings < 2) return 0.0;
  return (crossings - 1) * static_cast<double>(VOICE_SAMPLE_RATE) / static_cast<double>(last - first);
}

inline double Rms(const std::vector<int16_t>& s, size_t from, size_t to) {
  double sum = 0;
  size_t n = 0;
  for (size_t i = from; i < to && i < s.size(); ++i, ++n) sum += static_cast<double>(s[i]) * s[i];
  return n ? std::sqrt(sum / static_cast<double>(n)) : 0.0;
}

}  // namespace orv::voicetest
