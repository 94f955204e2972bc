#pragma once
#include <array>
#include <map>
#include <string>
#include <vector>

#include "game/platform/Audio.h"

struct Mix_Chunk;

namespace orv::sdl {

// Sound through SDL2_mixer: the generated effects on their own channels and one music channel.
// Without an audio device the game runs silent.
class SdlAudio final : public IAudio {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Available() const { return open_; }

  // Plays effect id at volume 0..1.
  void PlaySfx(SoundId id, float volume) override;

  // Starts the generated track named name from its beginning, replacing the current one.
  void PlayMusic(const std::string& name);
  void PauseMusic();
  void ResumeMusic();
  void StopMusic();
  // Music channel volume 0..1.
  void SetMusicVolume(float volume);
  // Length of the named track, seconds (generating it if needed).
  float MusicLength(const std::string& name);
  // Seconds played of the current track, pauses excluded.
  float MusicPosition() const;

  static constexpr float TRACK_SECONDS = 48.0f;

 private:
  struct Sample {
    std::vector<int16_t> pcm;
    Mix_Chunk* chunk = nullptr;
  };
  Sample& Track(const std::string& name);
  static void Release(Sample& s);

  bool open_ = false;
  std::array<Sample, 8> effects_{};
  std::map<std::string, Sample> tracks_;
  unsigned long long startedMs_ = 0, pausedAtMs_ = 0;
  bool playing_ = false, paused_ = false;
};

}  // namespace orv::sdl
