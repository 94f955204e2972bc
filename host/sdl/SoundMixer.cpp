/*
 * Adds up the playing effects and the music as floats, then limits the sum and writes it to both
 * stereo channels. Play and SetMusic only store pointers and positions; Mix advances them and
 * frees each effect slot at its end. The limiter's gain carries over from one Mix call to the
 * next, so blocks join smoothly.
 */
#include "host/sdl/SoundMixer.h"

#include <algorithm>
#include <cmath>

namespace orv::sdl {

// The share of the missing gain regained per sample: at 44100 Hz it is 1 - exp(-1/4410), about
// 0.000227.
SoundMixer::SoundMixer(int sampleRate)
    : releasePerSample_(1.0f - std::exp(-1.0f / (static_cast<float>(std::max(1, sampleRate)) * RELEASE_SECONDS))) {}

void SoundMixer::Play(const std::vector<float>& samples, float volume) {
  // Written as a negation so that a NaN volume is refused too.
  if (samples.empty() || !(volume > 0.0f)) return;
  // Takes the first free slot, or else the one with the lowest start number.
  Voice* slot = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.samples) {
      slot = &v;
      break;
    }
    if (v.started < slot->started) slot = &v;
  }
  *slot = {&samples, 0, std::min(volume, 1.0f), ++played_};
}

void SoundMixer::SetMusic(const std::vector<float>* samples) {
  music_ = samples;
  musicPos_ = 0;
}

void SoundMixer::StopEffects() { voices_.fill({}); }

size_t SoundMixer::ActiveVoices() const {
  return static_cast<size_t>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.samples; }));
}

void SoundMixer::Mix(int16_t* out, size_t frames) {
  sum_.assign(frames, 0.0f);
  for (Voice& v : voices_) {
    if (!v.samples) continue;
    const size_t n = std::min(frames, v.samples->size() - v.pos);
    const float g = v.volume * HEADROOM;
    const float* s = v.samples->data() + v.pos;
    for (size_t i = 0; i < n; ++i) sum_[i] += s[i] * g;
    v.pos += n;
    if (v.pos >= v.samples->size()) v = {};
  }
  if (music_ && !musicPaused_ && musicPos_ < music_->size()) {
    const size_t n = std::min(frames, music_->size() - musicPos_);
    const float g = std::clamp(musicVolume_, 0.0f, 1.0f) * HEADROOM;
    const float* s = music_->data() + musicPos_;
    for (size_t i = 0; i < n; ++i) sum_[i] += s[i] * g;
    musicPos_ += n;
  }
  for (size_t i = 0; i < frames; ++i) {
    // Instant attack: the gain falls to whatever keeps this sample under the ceiling.
    const float x = sum_[i];
    const float peak = std::fabs(x) * gain_;
    // A sum of 1.2 at full gain sets the gain to 0.9 / 1.2 = 0.75.
    if (peak > CEILING) gain_ = CEILING / std::fabs(x);
    const float y = std::clamp(x * gain_, -CEILING, CEILING);
    const auto s = static_cast<int16_t>(std::lround(y * 32767.0f));
    out[2 * i] = out[2 * i + 1] = s;
    gain_ += (1.0f - gain_) * releasePerSample_;
  }
}

}  // namespace orv::sdl
