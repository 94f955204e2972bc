/*
 * Feeds generated effects and one music track through a mixer into a single SDL audio stream.
 * Effects are made in the constructor, while tracks are made by asynchronous workers and kept by
 * name. The game's thread changes the mixer under DeviceLock, because SDL calls MixCallback from
 * its own thread. Play starts the music at once if the track is ready and otherwise leaves it to
 * Pump. Position is worked out from SDL's tick count, so it advances without a device too.
 */
#include "host/sdl/SdlAudio.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/platform/Log.h"
#include "host/sdl/Synth.h"

namespace orv::sdl {
namespace {
uint32_t SeedOf(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a: each track name gives its own tune
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}

// Holds the audio device's thread off the mixer while the game changes what it plays.
struct DeviceLock {
  explicit DeviceLock(uint32_t device) : device_(device) {
    // Device 0 means none was opened; there is then no audio thread to hold off.
    if (device_) SDL_LockAudioDevice(device_);
  }
  ~DeviceLock() {
    if (device_) SDL_UnlockAudioDevice(device_);
  }
  DeviceLock(const DeviceLock&) = delete;
  DeviceLock& operator=(const DeviceLock&) = delete;
  uint32_t device_;
};
}  // namespace

SdlAudio::SdlAudio() : mixer_(SYNTH_RATE) {
  const SoundId ids[] = {SoundId::BallToBall, SoundId::Cushion,   SoundId::PocketDrop, SoundId::StrokeWeak,
                         SoundId::StrokeStrong, SoundId::MenuClick, SoundId::MenuOpen,   SoundId::TurnBegin};
  for (SoundId id : ids) effects_[static_cast<size_t>(id)].pcm = SynthesizeEffect(id);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log().Info("Audio unavailable");
    return;
  }
  // The device's own channel mixing would add with saturation: the one mixer fills the stream.
  // No format change is allowed: SDL converts, so the mixer always writes 16-bit stereo.
  SDL_AudioSpec want{};
  want.freq = SYNTH_RATE;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = 1024;
  want.callback = &SdlAudio::MixCallback;
  want.userdata = this;
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
  if (device_ == 0) {
    Log().Info("Audio unavailable");
    // Balances the successful init here, since the destructor returns early when open_ is false.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  // SDL opens a device paused, so the callback starts running only from here, once the effects are
  // made.
  SDL_PauseAudioDevice(device_, 0);
}

SdlAudio::~SdlAudio() {
  for (auto& [name, s] : tracks_)
    if (s.making.valid()) s.making.wait();  // no worker outlives the player
  if (!open_) return;
  // Closing ends the callbacks, which use mixer_, before the members are destroyed.
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::MixCallback(void* self, uint8_t* stream, int bytes) {
  auto* audio = static_cast<SdlAudio*>(self);
  // A stereo frame of 16-bit samples takes 4 bytes, so a 4096-byte buffer asks for 1024 frames.
  audio->mixer_.Mix(reinterpret_cast<int16_t*>(stream), static_cast<size_t>(std::max(0, bytes)) / 4);
}

void SdlAudio::PlaySfx(SoundId id, float volume) {
  const size_t i = static_cast<size_t>(id);
  // Written as a negated comparison so that a NaN volume is turned away as well.
  if (!open_ || i >= effects_.size() || !(volume > 0.0f)) return;
  DeviceLock lock(device_);
  mixer_.Play(effects_[i].pcm, volume);
}

SdlAudio::Sample& SdlAudio::Track(const std::string& name) {
  auto it = tracks_.find(name);
  if (it != tracks_.end()) return it->second;
  // Adding to a std::map does not move its other elements, so the pointer kept in loaded_ stays
  // valid as more tracks are added.
  Sample& s = tracks_[name];
  const uint32_t seed = SeedOf(name);
  // The worker gets its own copy of the seed and touches no member; the samples come back only
  // through the future.
  s.making = std::async(std::launch::async, [seed] { return SynthesizeTrack(seed, TRACK_SECONDS); });
  return s;
}

bool SdlAudio::Ready(Sample& s) {
  if (s.making.valid()) {
    // A zero wait polls without blocking the frame. After get() the future is no longer valid, so
    // later calls skip this block and return true.
    if (s.making.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    s.pcm = s.making.get();
  }
  return true;
}

bool SdlAudio::Load(std::string_view path) {
  constexpr std::string_view prefix = "Music/";
  // A refused path returns before Stop, so the music already playing carries on.
  if (path.substr(0, prefix.size()) != prefix || path.size() == prefix.size() || path.size() > 200) return false;
  Stop();
  loaded_ = &Track(std::string(path));
  return true;
}

void SdlAudio::Play() {
  if (!loaded_) return;
  playing_ = true;
  paused_ = false;
  // The clock starts here even if the track is still being made, so Position already advances
  // during that time.
  startedMs_ = SDL_GetTicks64();
  waitingToPlay_ = !Ready(*loaded_);
  if (!waitingToPlay_) StartChannel();
}

void SdlAudio::StartChannel() {
  if (!open_ || !loaded_) return;
  DeviceLock lock(device_);
  mixer_.SetMusic(&loaded_->pcm);
  mixer_.SetMusicVolume(volume_);
  // Passes on a Pause that came while the track was still being made.
  mixer_.SetMusicPaused(paused_);
}

void SdlAudio::Pump() {
  if (!waitingToPlay_ || !loaded_ || !Ready(*loaded_)) return;
  waitingToPlay_ = false;
  if (!playing_) return;
  // The track sounds from where its clock has got to while it was being made.
  StartChannel();
}

void SdlAudio::Pause() {
  if (!playing_ || paused_) return;
  paused_ = true;
  pausedAtMs_ = SDL_GetTicks64();
  DeviceLock lock(device_);
  mixer_.SetMusicPaused(true);
}

void SdlAudio::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  // Moves the start forward by the length of the pause. Started at 1000 ms, paused at 4000 and
  // resumed at 9000, the start becomes 6000 and Position goes on from 3 s.
  startedMs_ += SDL_GetTicks64() - pausedAtMs_;
  DeviceLock lock(device_);
  mixer_.SetMusicPaused(false);
}

void SdlAudio::Stop() {
  playing_ = false;
  paused_ = false;
  waitingToPlay_ = false;
  DeviceLock lock(device_);
  mixer_.SetMusic(nullptr);
}

void SdlAudio::SetVolume(float volume) {
  // Non-finite values become silence, because clamp does not filter out a NaN.
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  DeviceLock lock(device_);
  mixer_.SetMusicVolume(volume_);
}

double SdlAudio::Length() const { return loaded_ ? static_cast<double>(TRACK_SECONDS) : 0.0; }

double SdlAudio::Position() const {
  if (!playing_) return 0.0;
  // While paused the time stands still at the moment of the pause. Past the end, the result stays
  // at Length until Stop or a new Play.
  const unsigned long long now = paused_ ? pausedAtMs_ : SDL_GetTicks64();
  return std::min(Length(), static_cast<double>(now - startedMs_) / 1000.0);
}

}  // namespace orv::sdl
