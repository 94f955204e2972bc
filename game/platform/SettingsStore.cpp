#include "game/platform/SettingsStore.h"

namespace orv {
namespace {
ISettingsStore* g_store = nullptr;
}
void SetSettingsStore(ISettingsStore* store) { g_store = store; }
ISettingsStore* SettingsStore() { return g_store; }
}  // namespace orv
