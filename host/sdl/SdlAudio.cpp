#include "host/sdl/SdlAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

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
  s.pcm = ToStereo16(SynthesizeTrack(SeedOf(name), TRACK_SECONDS));
  if (open_)
    s.chunk = Mix_QuickLoad_RAW(reinterpret_cast<Uint8*>(s.pcm.data()), static_cast<Uint32>(s.pcm.size() * 2));
  return s;
}

void SdlAudio::PlayMusic(const std::string& name) {
  Sample& s = Track(name);
  playing_ = true;
  paused_ = false;
  startedMs_ = SDL_GetTicks64();
  if (open_ && s.chunk) Mix_PlayChannel(MUSIC_CHANNEL, s.chunk, 0);
}

void SdlAudio::PauseMusic() {
  if (!playing_ || paused_) return;
  paused_ = true;
  pausedAtMs_ = SDL_GetTicks64();
  if (open_) Mix_Pause(MUSIC_CHANNEL);
}

void SdlAudio::ResumeMusic() {
  if (!playing_ || !paused_) return;
  paused_ = false;
  startedMs_ += SDL_GetTicks64() - pausedAtMs_;
  if (open_) Mix_Resume(MUSIC_CHANNEL);
}

void SdlAudio::StopMusic() {
  playing_ = false;
  paused_ = false;
  if (open_) Mix_HaltChannel(MUSIC_CHANNEL);
}

void SdlAudio::SetMusicVolume(float volume) {
  if (open_) Mix_Volume(MUSIC_CHANNEL, MixVolume(volume));
}

float SdlAudio::MusicLength(const std::string& name) {
  return static_cast<float>(Track(name).pcm.size() / 2) / static_cast<float>(SYNTH_RATE);
}

float SdlAudio::MusicPosition() const {
  if (!playing_) return 0.0f;
  const unsigned long long now = paused_ ? pausedAtMs_ : SDL_GetTicks64();
  return static_cast<float>(now - startedMs_) / 1000.0f;
}

}  // namespace orv::sdl
