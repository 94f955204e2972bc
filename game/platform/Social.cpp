/*
 * Keeps the host's social service pointer without owning it.
 */
#include "game/platform/Social.h"

namespace orv {
namespace {
ISocialService* g_social = nullptr;
}
void SetSocial(ISocialService* social) { g_social = social; }
ISocialService* Social() { return g_social; }
}  // namespace orv
