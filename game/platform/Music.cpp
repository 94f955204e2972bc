/*
 * Stores the host's channel without owning it; callers must handle a null result.
 */
#include "game/platform/Music.h"

namespace orv {
namespace {
IMusicChannel* g_music = nullptr;
}
void SetMusicChannel(IMusicChannel* channel) { g_music = channel; }
IMusicChannel* MusicChannel() { return g_music; }
}  // namespace orv
