#pragma once
#include <SDL_audio.h>

#include "game/platform/Voice.h"

namespace orv::sdl {

// The desktop's microphone and loudspeaker for voice chat, through SDL's queued audio: capture
// is dequeued each frame, playback queued (and trimmed when it runs more than MAX_PLAYBACK_MS
// behind, so a stall never turns into a growing delay). A desktop with no capture device, or one
// that refuses it, leaves voice off.
class SdlVoiceDevice final : public IVoiceDevice {
 public:
  static constexpr int MAX_PLAYBACK_MS = 300;

  SdlVoiceDevice() = default;
  ~SdlVoiceDevice() override;
  SdlVoiceDevice(const SdlVoiceDevice&) = delete;
  SdlVoiceDevice& operator=(const SdlVoiceDevice&) = delete;

  bool OpenCapture() override;
  void CloseCapture() override;
  size_t ReadCapture(int16_t* out, size_t max) override;
  bool OpenPlayback() override;
  void ClosePlayback() override;
  void QueuePlayback(const int16_t* samples, size_t count) override;

 private:
  SDL_AudioDeviceID Open(bool capture);
  SDL_AudioDeviceID capture_ = 0, playback_ = 0;
};

}  // namespace orv::sdl
