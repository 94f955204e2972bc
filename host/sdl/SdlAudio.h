#pragma once
#include <array>
#include <future>
#include <map>
#include <string>
#include <vector>

#include "game/platform/Audio.h"
#include "game/platform/Music.h"
#include "host/sdl/SoundMixer.h"

namespace orv::sdl {

// Sound through one SDL audio device: the generated effects and the music go through one
// SoundMixer (headroom and a limiter, so a break's many contacts never clip). Music tracks are synthesised from their catalogue path (each path its own tune), so the game
// ships no audio files. A track is made on a worker thread (a long one takes longer than a frame)
// and starts sounding on the first Pump after it is ready; its length is known at once. Without an
// audio device the game runs silent but keeps the timing.
class SdlAudio final : public IAudio, public IMusicChannel {
 public:
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool Available() const { return open_; }

  // Plays effect id at volume 0..1.
  void PlaySfx(SoundId id, float volume) override;

  // The music channel: Load makes the track of a "Music/..." path.
  bool Load(std::string_view path) override;
  void Play() override;
  void Pause() override;
  void UnPause() override;
  void Stop() override;
  void SetVolume(float volume) override;
  float Volume() const override { return volume_; }
  double Length() const override;
  double Position() const override;

  // Once a frame on the loop's thread: starts a track whose making has finished.
  void Pump();

  static constexpr float TRACK_SECONDS = 48.0f;

 private:
  struct Sample {
    std::vector<float> pcm;  // mono, at SYNTH_RATE
    std::future<std::vector<float>> making;  // a track still being made
  };
  Sample& Track(const std::string& name);
  static void MixCallback(void* self, uint8_t* stream, int bytes);

  bool open_ = false;
  uint32_t device_ = 0;
  SoundMixer mixer_;
  std::array<Sample, 8> effects_{};
  std::map<std::string, Sample> tracks_;
  bool Ready(Sample& s);
  void StartChannel();

  Sample* loaded_ = nullptr;
  bool waitingToPlay_ = false;  // Play came before the track was made
  float volume_ = 1.0f;
  unsigned long long startedMs_ = 0, pausedAtMs_ = 0;
  bool playing_ = false, paused_ = false;
};

}  // namespace orv::sdl
