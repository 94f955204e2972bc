/*
 * Opens the default microphone and loudspeaker on demand and moves voice samples through SDL's
 * queues. Both directions share one opening routine, and a zero device id means closed, so reading
 * then gives 0 samples and queueing does nothing. The capture and playback devices are
 * independent, and each must be opened before its samples can flow.
 */
#include "host/sdl/SdlVoiceDevice.h"

#include <SDL.h>

#include <string>

#include "game/platform/Log.h"

namespace orv::sdl {

SdlVoiceDevice::~SdlVoiceDevice() {
  CloseCapture();
  ClosePlayback();
}

SDL_AudioDeviceID SdlVoiceDevice::Open(bool capture) {
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log().Error(std::string("voice: no audio: ") + SDL_GetError());
    return 0;
  }
  SDL_AudioSpec want{};
  want.freq = VOICE_SAMPLE_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 1;
  want.samples = static_cast<Uint16>(VOICE_FRAME_SAMPLES);
  want.callback = nullptr;  // queued audio: the main loop moves the samples
  // No format changes are allowed, so SDL converts where the hardware differs and both queues hold
  // exactly the mono 16-bit samples asked for.
  const SDL_AudioDeviceID id = SDL_OpenAudioDevice(nullptr, capture ? 1 : 0, &want, nullptr, 0);
  if (id == 0) {
    Log().Error(std::string("voice: cannot open the ") + (capture ? "microphone: " : "loudspeaker: ") + SDL_GetError());
    return 0;
  }
  // SDL opens devices paused; without this no samples would move.
  SDL_PauseAudioDevice(id, 0);
  return id;
}

bool SdlVoiceDevice::OpenCapture() {
  if (!capture_) capture_ = Open(true);
  return capture_ != 0;
}

void SdlVoiceDevice::CloseCapture() {
  if (capture_) SDL_CloseAudioDevice(capture_);
  capture_ = 0;
}

size_t SdlVoiceDevice::ReadCapture(int16_t* out, size_t max) {
  if (!capture_) return 0;
  const Uint32 got = SDL_DequeueAudio(capture_, out, static_cast<Uint32>(max * sizeof(int16_t)));
  return got / sizeof(int16_t);
}

bool SdlVoiceDevice::OpenPlayback() {
  if (!playback_) playback_ = Open(false);
  return playback_ != 0;
}

void SdlVoiceDevice::ClosePlayback() {
  if (playback_) SDL_CloseAudioDevice(playback_);
  playback_ = 0;
}

void SdlVoiceDevice::QueuePlayback(const int16_t* samples, size_t count) {
  if (!playback_) return;
  const Uint32 behind = SDL_GetQueuedAudioSize(playback_);
  // The limit is in bytes. Beyond it the whole backlog is dropped, not just the excess, so the new
  // samples play next.
  if (behind > static_cast<Uint32>(VOICE_SAMPLE_RATE / 1000 * MAX_PLAYBACK_MS) * sizeof(int16_t))
    SDL_ClearQueuedAudio(playback_);
  SDL_QueueAudio(playback_, samples, static_cast<Uint32>(count * sizeof(int16_t)));
}

}  // namespace orv::sdl
