#pragma once
#include <cstdint>
#include <vector>

#include "game/platform/Voice.h"

namespace orv {

// A microphone the test speaks into and a loudspeaker it listens to: captured samples are what
// Speak() queued, played samples pile up in played.
class ScriptedVoiceDevice final : public IVoiceDevice {
 public:
  bool microphonePresent = true;
  bool captureOpen = false, playbackOpen = false;
  std::vector<int16_t> played;

  // Queues samples as if the microphone had heard them.
  void Speak(const std::vector<int16_t>& samples) { mic_.insert(mic_.end(), samples.begin(), samples.end()); }

  bool OpenCapture() override { return captureOpen = microphonePresent; }
  void CloseCapture() override {
    captureOpen = false;
    mic_.clear();
    read_ = 0;
  }
  size_t ReadCapture(int16_t* out, size_t max) override;
  bool OpenPlayback() override { return playbackOpen = true; }
  void ClosePlayback() override { playbackOpen = false; }
  void QueuePlayback(const int16_t* samples, size_t count) override {
    if (playbackOpen) played.insert(played.end(), samples, samples + count);
  }

 private:
  std::vector<int16_t> mic_;
  size_t read_ = 0;
};

}  // namespace orv
