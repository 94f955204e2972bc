/*
 * Hands out a pointer that may be null, so callers must test it.
 */
#include "game/platform/Http.h"

namespace orv {
namespace {
IHttpClient* g_http = nullptr;
}
void SetHttp(IHttpClient* http) { g_http = http; }
IHttpClient* Http() { return g_http; }
}  // namespace orv
