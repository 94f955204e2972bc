#include "host/sdl/Synth.h"

#include <algorithm>
#include <cmath>

namespace orv::sdl {
namespace {

constexpr float RATE = static_cast<float>(SYNTH_RATE);

// Small deterministic noise source (xorshift), -1..1.
struct Noise {
  uint32_t s;
  float Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s & 0xFFFFFF) / 8388607.5f - 1.0f;
  }
};

size_t Samples(float seconds) { return static_cast<size_t>(seconds * RATE); }

// A decaying sine partial added into out from sample start, until it falls below hearing. A
// rotating phasor with a per-sample decay factor keeps long music tracks cheap to make.
void AddPartial(std::vector<float>& out, size_t start, float freq, float amp, float decayPerSecond) {
  const float audibleFor = std::log(std::max(amp, 0.0011f) / 0.001f) / decayPerSecond;
  const size_t end = std::min(out.size(), start + Samples(audibleFor));
  const double w = 2.0 * 3.141592653589793 * static_cast<double>(freq) / RATE;
  const double c = std::cos(w), sn = std::sin(w), d = std::exp(-static_cast<double>(decayPerSecond) / RATE);
  double re = static_cast<double>(amp), im = 0.0;  // im carries amp * sin(phase)
  for (size_t i = start; i < end; ++i) {
    out[i] += static_cast<float>(im);
    const double r2 = (re * c - im * sn) * d;
    im = (re * sn + im * c) * d;
    re = r2;
  }
}

// A decaying noise burst through a one-pole low-pass filter (cut 0..1, smaller is darker).
void AddNoise(std::vector<float>& out, size_t start, float seconds, float amp, float decayPerSecond, float cut,
              uint32_t seed) {
  Noise n{seed};
  float lp = 0.0f;
  const size_t end = std::min(out.size(), start + Samples(seconds));
  for (size_t i = start; i < end; ++i) {
    const float t = static_cast<float>(i - start) / RATE;
    lp += cut * (n.Next() - lp);
    out[i] += amp * std::exp(-decayPerSecond * t) * lp;
  }
}

void Normalize(std::vector<float>& s, float peak) {
  float m = 0.0f;
  for (float v : s) m = std::max(m, std::fabs(v));
  if (m > 0.0f)
    for (float& v : s) v *= peak / m;
}

// Short fade at both ends so no sound starts or stops with a click.
void Fade(std::vector<float>& s, float seconds) {
  const size_t n = std::min(s.size() / 2, Samples(seconds));
  for (size_t i = 0; i < n; ++i) {
    const float g = static_cast<float>(i) / static_cast<float>(n);
    s[i] *= g;
    s[s.size() - 1 - i] *= g;
  }
}

float NoteHz(int semitonesFromA4) { return 440.0f * std::pow(2.0f, static_cast<float>(semitonesFromA4) / 12.0f); }

}  // namespace

std::vector<float> SynthesizeEffect(SoundId id) {
  std::vector<float> s;
  switch (id) {
    case SoundId::BallToBall:  // hard resin balls: a bright, very short click
      s.assign(Samples(0.06f), 0.0f);
      AddPartial(s, 0, 2350.0f, 0.8f, 90.0f);
      AddPartial(s, 0, 3900.0f, 0.45f, 140.0f);
      AddNoise(s, 0, 0.006f, 0.5f, 600.0f, 0.9f, 11);
      Normalize(s, 0.9f);
      break;
    case SoundId::Cushion:  // rubber cushion: a dull low thud
      s.assign(Samples(0.14f), 0.0f);
      AddPartial(s, 0, 110.0f, 0.9f, 35.0f);
      AddPartial(s, 0, 180.0f, 0.4f, 50.0f);
      AddNoise(s, 0, 0.05f, 0.5f, 70.0f, 0.08f, 23);
      Normalize(s, 0.8f);
      break;
    case SoundId::PocketDrop: {  // a knock on the pocket, then the ball rattling down the rail
      s.assign(Samples(0.45f), 0.0f);
      AddPartial(s, 0, 320.0f, 0.8f, 30.0f);
      AddNoise(s, 0, 0.08f, 0.6f, 40.0f, 0.15f, 37);
      for (int k = 1; k <= 5; ++k) {
        const size_t at = Samples(0.06f * static_cast<float>(k) + 0.01f * static_cast<float>(k * k));
        AddPartial(s, at, 260.0f + 35.0f * static_cast<float>(k), 0.5f / static_cast<float>(k), 60.0f);
      }
      Normalize(s, 0.85f);
      break;
    }
    case SoundId::StrokeWeak:  // cue tip on the ball, softly
      s.assign(Samples(0.05f), 0.0f);
      AddPartial(s, 0, 1450.0f, 0.6f, 120.0f);
      AddNoise(s, 0, 0.01f, 0.4f, 300.0f, 0.5f, 41);
      Normalize(s, 0.55f);
      break;
    case SoundId::StrokeStrong:  // a hard stroke: a sharp crack
      s.assign(Samples(0.09f), 0.0f);
      AddPartial(s, 0, 1250.0f, 0.7f, 60.0f);
      AddPartial(s, 0, 2700.0f, 0.4f, 90.0f);
      AddNoise(s, 0, 0.03f, 0.9f, 120.0f, 0.7f, 43);
      Normalize(s, 0.95f);
      break;
    case SoundId::MenuClick:
      s.assign(Samples(0.04f), 0.0f);
      AddPartial(s, 0, 1000.0f, 0.7f, 110.0f);
      Normalize(s, 0.5f);
      break;
    case SoundId::MenuOpen:
      s.assign(Samples(0.12f), 0.0f);
      AddPartial(s, 0, NoteHz(3), 0.6f, 30.0f);
      AddPartial(s, Samples(0.05f), NoteHz(10), 0.6f, 30.0f);
      Normalize(s, 0.5f);
      break;
    case SoundId::TurnBegin:  // a two-note chime
      s.assign(Samples(0.5f), 0.0f);
      AddPartial(s, 0, NoteHz(7), 0.6f, 8.0f);
      AddPartial(s, 0, NoteHz(19), 0.15f, 12.0f);
      AddPartial(s, Samples(0.14f), NoteHz(12), 0.6f, 7.0f);
      AddPartial(s, Samples(0.14f), NoteHz(24), 0.15f, 10.0f);
      Normalize(s, 0.55f);
      break;
  }
  Fade(s, 0.002f);
  return s;
}

std::vector<float> SynthesizeTrack(uint32_t seed, float seconds) {
  Noise rnd{seed * 2654435761u + 1u};
  auto pick = [&](int n) { return static_cast<int>((rnd.Next() * 0.5f + 0.5f) * static_cast<float>(n)) % n; };
  // Four-chord loops in a minor or major key, a tempo of 80..110 beats a minute.
  static const int progressions[4][4] = {{0, 5, 3, 4}, {0, 3, 4, 3}, {0, 5, 1, 4}, {0, 4, 5, 3}};
  static const int major[7] = {0, 2, 4, 5, 7, 9, 11};
  const int* prog = progressions[pick(4)];
  const int key = -12 + pick(7);
  const float bpm = 80.0f + static_cast<float>(pick(31));
  const float beat = 60.0f / bpm;
  std::vector<float> out(Samples(seconds), 0.0f);
  const int beats = static_cast<int>(seconds / beat);
  for (int b = 0; b < beats; ++b) {
    const int chord = prog[(b / 4) % 4];
    const size_t at = Samples(static_cast<float>(b) * beat);
    const int root = key + major[chord];
    if (b % 4 == 0) {  // a soft pad: the triad for a bar
      for (int k : {0, 2, 4}) {
        const int deg = chord + k;
        const int semis = key + major[deg % 7] + 12 * (deg / 7);
        AddPartial(out, at, NoteHz(semis), 0.12f, 0.6f);
        AddPartial(out, at, NoteHz(semis) * 1.003f, 0.08f, 0.6f);
      }
      AddPartial(out, at, NoteHz(root - 24), 0.3f, 1.2f);  // bass
    }
    // A plucked arpeggio note on every beat, now and then a passing note of the scale.
    const int deg = chord + (pick(5) == 0 ? 1 + 2 * pick(2) : 2 * pick(3));
    const int semis = key + 12 + major[deg % 7] + 12 * (deg / 7);
    AddPartial(out, at, NoteHz(semis), 0.22f, 3.5f);
    AddPartial(out, at, NoteHz(semis) * 2.0f, 0.05f, 6.0f);
  }
  Normalize(out, 0.7f);
  Fade(out, 1.5f);
  return out;
}

std::vector<int16_t> ToStereo16(const std::vector<float>& mono, float gain) {
  std::vector<int16_t> out(mono.size() * 2);
  for (size_t i = 0; i < mono.size(); ++i) {
    const float v = std::clamp(mono[i] * gain, -1.0f, 1.0f);
    out[2 * i] = out[2 * i + 1] = static_cast<int16_t>(std::lround(v * 32767.0f));
  }
  return out;
}

}  // namespace orv::sdl
