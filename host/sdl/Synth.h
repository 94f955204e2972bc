#pragma once
#include <cstdint>
#include <string_view>
#include <vector>

#include "game/platform/Audio.h"

namespace orv::sdl {

inline constexpr int SYNTH_RATE = 44100;  // samples per second

// The game's sounds are made here from oscillators and noise, so the game ships no recorded
// audio. Every result is mono, -1..1, and the same on every run.
std::vector<float> SynthesizeEffect(SoundId id);

// A music track of about seconds length, its melody and harmony chosen by the seed.
std::vector<float> SynthesizeTrack(uint32_t seed, float seconds);

// Mono floats to interleaved 16-bit stereo, as the mixer plays it.
std::vector<int16_t> ToStereo16(const std::vector<float>& mono, float gain = 1.0f);

}  // namespace orv::sdl
