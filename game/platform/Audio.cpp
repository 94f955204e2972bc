#include "game/platform/Audio.h"

namespace orv {
namespace {
IAudio* g_audio = nullptr;
}
void SetAudio(IAudio* audio) { g_audio = audio; }
IAudio* Audio() { return g_audio; }
void PlaySound(SoundId id, float volume) {
  if (g_audio) g_audio->PlaySfx(id, volume);
}
}  // namespace orv
