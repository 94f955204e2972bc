#include "host/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "game/platform/Log.h"
#include "host/sdl/Synth.h"

namespace orv::sdl {
namespace {
constexpr int MUSIC_CHANNEL = 0;
constexpr int CHANNELS = 16;

int MixVolume(float v) { return static_cast<int>(std::clamp(v, 0.0f, 1.0f) * MIX_MAX_VOLUME + 0.5f); }

uint32_t SeedOf(const std::string& name) {
  uint32_t h = 2166136261u;  // FNV-1a: each track name gives its own tune
  for (unsigned char c : name) h = (h ^ c) * 16777619u;
  return h;
}
}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Log().Info("Audio unavailable");
    return;
  }
  if (Mix_OpenAudio(SYNTH_RATE, AUDIO_S16SYS, 2, 1024) != 0) {
    Log().Info("Audio unavailable");
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Mix_AllocateChannels(CHANNELS);
  Mix_ReserveChannels(1);  // channel 0 carries the music only
  const SoundId ids[] = {SoundId::BallToBall, SoundId::Cushion,   SoundId::PocketDrop, SoundId::StrokeWeak,
                         SoundId::StrokeStrong, SoundId::MenuClick, SoundId::MenuOpen,   SoundId::TurnBegin};
  for (SoundId id : ids) {
    Sample& s = effects_[static_cast<size_t>(id)];
    s.pcm = ToStereo16(SynthesizeEffect(id));
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()), static_cast<Uint32>(s.pcm.size() * 2));
  }
}

SdlAudio::~SdlAudio() {
  for (auto& [name, s] : tracks_)
    if (s.making.valid()) s.making.wait();  // no worker outlives the player
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (auto& s : effects_) Release(s);
  for (auto& [name, s] : tracks_) Release(s);
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void SdlAudio::Release(Sample& s) {
  if (s.chunk) Mix_FreeChunk(s.chunk);
  s.chunk = nullptr;
}

void SdlAudio::PlaySfx(SoundId id, float volume) {
  const size_t i = static_cast<size_t>(id);
  if (!open_ || i >= effects_.size() || !effects_[i].chunk || volume <= 0.0f) return;
  const int ch = Mix_PlayChannel(-1, effects_[i].chunk, 0);
  if (ch >= 0) Mix_Volume(ch, MixVolume(volume));
}

SdlAudio::Sample& SdlAudio::Track(const std::string& name) {
  auto it = tracks_.find(name);
  if (it != tracks_.end()) return it->second;
  Sample& s = tracks_[name];
  const uint32_t seed = SeedOf(name);
  s.making = std::async(std::launch::async, [seed] { return ToStereo16(SynthesizeTrack(seed, TRACK_SECONDS)); });
  return s;
}

bool SdlAudio::Ready(Sample& s) {
  if (s.making.valid()) {
    if (s.making.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return false;
    s.pcm = s.making.get();
    if (open_)
      s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()), static_cast<Uint32>(s.pcm.size() * 2));
  }
  return true;
}

bool SdlAudio::Load(std::string_view path) {
  constexpr std::string_view prefix = "Music/";
  if (path.substr(0, prefix.size()) != prefix || path.size() == prefix.size() || path.size() > 200) return false;
  Stop();
  loaded_ = &Track(std::string(path));
  return true;
}

void SdlAudio::Play() {
  if (!loaded_) return;
  playing_ = true;
  paused_ = false;
  startedMs_ = SDL_GetTicks64();
  waitingToPlay_ = !Ready(*loaded_);
  if (!waitingToPlay_) StartChannel();
}

void SdlAudio::StartChannel() {
  if (open_ && loaded_ && loaded_->chunk) {
    Mix_PlayChannel(MUSIC_CHANNEL, loaded_->chunk, 0);
    Mix_Volume(MUSIC_CHANNEL, MixVolume(volume_));
    if (paused_) Mix_Pause(MUSIC_CHANNEL);
  }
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
  if (open_) Mix_Pause(MUSIC_CHANNEL);
}

void SdlAudio::UnPause() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  startedMs_ += SDL_GetTicks64() - pausedAtMs_;
  if (open_) Mix_Resume(MUSIC_CHANNEL);
}

void SdlAudio::Stop() {
  playing_ = false;
  paused_ = false;
  waitingToPlay_ = false;
  if (open_) Mix_HaltChannel(MUSIC_CHANNEL);
}

void SdlAudio::SetVolume(float volume) {
  volume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
  if (open_) Mix_Volume(MUSIC_CHANNEL, MixVolume(volume_));
}

double SdlAudio::Length() const { return loaded_ ? static_cast<double>(TRACK_SECONDS) : 0.0; }

double SdlAudio::Position() const {
  if (!playing_) return 0.0;
  const unsigned long long now = paused_ ? pausedAtMs_ : SDL_GetTicks64();
  return std::min(Length(), static_cast<double>(now - startedMs_) / 1000.0);
}

}  // namespace orv::sdl
