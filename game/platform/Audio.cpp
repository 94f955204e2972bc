/*
 * Scales each requested sound by the player's effects volume and hands it to the installed output.
 */
#include "game/platform/Audio.h"

namespace orv {
namespace {
IAudio* g_audio = nullptr;
std::function<float()> g_effectsVolume;
}
void SetAudio(IAudio* audio) { g_audio = audio; }
IAudio* Audio() { return g_audio; }
void SetEffectsVolume(std::function<float()> volume) { g_effectsVolume = std::move(volume); }
void PlaySound(SoundId id, float volume) {
  if (!g_audio) return;
  const float v = g_effectsVolume ? volume * g_effectsVolume() : volume;
  // Written as a negation so a NaN product stays silent too.
  if (!(v > 0.0f)) return;
  g_audio->PlaySfx(id, v);
}
}  // namespace orv
