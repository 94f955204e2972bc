// The effects mixer on a real break: the sounds a full-power break makes on the table, played
// through the window's mixer offline at full volume.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "game/core/GameInput.h"
#include "game/platform/Audio.h"
#include "game/platform/FixedStep.h"
#include "game/shot/CurrentCueValues.h"
#include "host/headless/ShotRunner.h"
#include "host/sdl/SoundMixer.h"
#include "host/sdl/Synth.h"

namespace orv::sdl {
namespace {

struct Heard {
  long long step;
  SoundId id;
  float volume;
};

// The sounds of a real full-power break with the fixed step each was asked for in, read from the
// table's sound queue after every step as the window's scene reads it.
std::vector<Heard> CaptureFullPowerBreak() {
  std::vector<Heard> heard;
  long long step = 0;
  const auto note = [&](const TableSoundEvent& e) { heard.push_back({step, e.id, e.volume}); };
  // The starter cue, as the player's first match has it.
  HeadlessTable t(TableSetup{std::nullopt, true}, CurrentCueValues());
  t.cue.SetAimDirection({0.0f, 0.0f, 1.0f});
  t.cue.OnShotRelease(1.0f);
  t.world.Sounds().Drain(note);
  while (t.cue.resetDue && step < 20000) {
    t.world.FixedStep();
    t.world.Sounds().Drain(note);
    ++step;
  }
  GameInput::Reset();
  return heard;
}

// Each sound starts at the first mixed block after its fixed step, as it does in the window.
template <class MixBlock>
size_t CountClipped(const std::vector<Heard>& heard, size_t frames, MixBlock mix) {
  constexpr size_t BLOCK = 512;
  std::vector<int16_t> out(BLOCK * 2);
  size_t clipped = 0, next = 0;
  for (size_t at = 0; at < frames; at += BLOCK) {
    const double until = static_cast<double>(at + BLOCK) / SYNTH_RATE;
    std::vector<const Heard*> starting;
    while (next < heard.size() && static_cast<double>(heard[next].step) * FIXED_STEP < until) starting.push_back(&heard[next++]);
    mix(starting, out.data(), BLOCK);
    for (int16_t s : out) clipped += s >= 32767 || s <= -32767;
  }
  return clipped;
}

TEST(SoundMixer, ABreakAtFullVolumeNeverClipsAndALoneSoundPassesUntouched) {
  const std::vector<Heard> heard = CaptureFullPowerBreak();
  ASSERT_GT(heard.size(), 20u);  // the stroke, a crowd of contacts, cushions
  std::map<SoundId, std::vector<float>> samples;
  for (const Heard& h : heard) samples.try_emplace(h.id, SynthesizeEffect(h.id));
  const size_t frames = static_cast<size_t>(SYNTH_RATE) * 4;

  // What adding every sound at its volume with saturation does (the device's own channel mixing).
  struct Playing {
    const std::vector<float>* s;
    size_t pos;
    float volume;
  };
  std::vector<Playing> playing;
  const size_t plain = CountClipped(heard, frames, [&](const std::vector<const Heard*>& starting, int16_t* out, size_t n) {
    for (const Heard* h : starting) playing.push_back({&samples[h->id], 0, h->volume});
    for (size_t i = 0; i < n; ++i) {
      int v = 0;
      for (Playing& p : playing)
        if (p.pos < p.s->size()) v += static_cast<int>(std::lround((*p.s)[p.pos++] * p.volume * 32767.0f));
      out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(std::clamp(v, -32768, 32767));
    }
  });
  EXPECT_GT(plain, 0u) << "the captured break no longer needs a limiter: the test shows nothing";

  const std::vector<float> music = SynthesizeTrack(7, 4.0f);
  SoundMixer mixer(SYNTH_RATE);
  mixer.SetMusic(&music);
  mixer.SetMusicVolume(1.0f);
  const size_t limited = CountClipped(heard, frames, [&](const std::vector<const Heard*>& starting, int16_t* out, size_t n) {
    for (const Heard* h : starting) mixer.Play(samples[h->id], h->volume);
    mixer.Mix(out, n);
  });
  EXPECT_EQ(limited, 0u);

  // One contact alone, without music: the headroom's gain and no more.
  SoundMixer lone(SYNTH_RATE);
  const std::vector<float>& click = samples[SoundId::BallToBall];
  lone.Play(click, 1.0f);
  std::vector<int16_t> out(click.size() * 2);
  lone.Mix(out.data(), click.size());
  for (size_t i = 0; i < click.size(); i += 97)
    ASSERT_NEAR(out[2 * i], click[i] * SoundMixer::HEADROOM * 32767.0f, 1.0f) << "sample " << i;
  EXPECT_FLOAT_EQ(lone.LimiterGain(), 1.0f);
  EXPECT_EQ(lone.ActiveVoices(), 0u);  // a sound that has ended frees its voice
}

TEST(SoundMixer, ANewSoundTakesTheOldestVoiceWhenAllAreBusy) {
  SoundMixer mixer(SYNTH_RATE);
  const std::vector<float> longTone(SYNTH_RATE, 0.01f);
  for (size_t i = 0; i < SoundMixer::VOICES + 3; ++i) mixer.Play(longTone, 1.0f);
  EXPECT_EQ(mixer.ActiveVoices(), SoundMixer::VOICES);
  mixer.Play(longTone, 0.0f);  // silent sounds take no voice
  mixer.Play({}, 1.0f);
  std::vector<int16_t> out(200);
  mixer.Mix(out.data(), 100);
  EXPECT_NEAR(out[0], 0.01f * SoundMixer::HEADROOM * SoundMixer::VOICES * 32767.0f, 2.0f);
}

}  // namespace
}  // namespace orv::sdl
