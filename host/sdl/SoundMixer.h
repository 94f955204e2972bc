#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace orv::sdl {

// Mixes the effects and the music into the 16-bit stereo stream the audio device plays. A break
// starts a dozen contact sounds within a few milliseconds; summed as they are they would pass
// full scale many times over. So every voice goes in with headroom, and a limiter on the sum
// turns the gain down at once when a sample would pass the ceiling and lets it back up over a
// tenth of a second: the output never clips, and a lone sound passes untouched.
// Not thread-safe: the audio device's thread calls Mix, so callers lock the device around the
// other calls.
class SoundMixer {
 public:
  static constexpr size_t VOICES = 16;       // effects sounding at once; a new one takes the oldest
  static constexpr float HEADROOM = 0.6f;    // gain of every voice before the limiter
  static constexpr float CEILING = 0.9f;     // the limiter keeps the sum's peaks at or below this
  static constexpr float RELEASE_SECONDS = 0.1f;

  explicit SoundMixer(int sampleRate);

  // Starts an effect: mono samples -1..1 at the mixer's rate, which must outlive its playing.
  void Play(const std::vector<float>& samples, float volume);
  // The music: one track at a time, replaced by the next; paused keeps its place.
  void SetMusic(const std::vector<float>* samples);
  void SetMusicVolume(float volume) { musicVolume_ = volume; }
  void SetMusicPaused(bool paused) { musicPaused_ = paused; }
  void StopEffects();

  // Fills frames interleaved stereo frames of out (2 * frames samples).
  void Mix(int16_t* out, size_t frames);

  size_t ActiveVoices() const;
  float LimiterGain() const { return gain_; }

 private:
  struct Voice {
    const std::vector<float>* samples = nullptr;
    size_t pos = 0;
    float volume = 0.0f;
    unsigned long long started = 0;
  };
  std::array<Voice, VOICES> voices_{};
  unsigned long long played_ = 0;
  const std::vector<float>* music_ = nullptr;
  size_t musicPos_ = 0;
  float musicVolume_ = 1.0f;
  bool musicPaused_ = false;
  float gain_ = 1.0f;
  float releasePerSample_;
  std::vector<float> sum_;
};

}  // namespace orv::sdl
