/*
 * Stores the host's decoder without owning it; callers must handle a null result.
 */
#include "game/platform/Picture.h"

namespace orv {
namespace {
IPictureDecoder* g_decoder = nullptr;
}
void SetPictureDecoder(IPictureDecoder* decoder) { g_decoder = decoder; }
IPictureDecoder* PictureDecoder() { return g_decoder; }
}  // namespace orv
