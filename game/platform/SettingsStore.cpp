/*
 * Holds the pointer to the installed settings store and supplies the default increment, which
 * reads, adds, writes and saves as separate calls.
 */
#include "game/platform/SettingsStore.h"

#include <algorithm>
#include <limits>

namespace orv {
namespace {
ISettingsStore* g_store = nullptr;
}
int32_t ISettingsStore::IncrementInt(std::string_view key, int32_t count) {
  const int32_t value = SaturatingAdd(GetInt(key).value_or(0), count);
  SetInt(key, value);
  Save();
  return value;
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  // The 64-bit sum cannot overflow, so the clamp sees the exact value: 2147483647 + 1 comes back
  // as 2147483647.
  const int64_t sum = int64_t{a} + int64_t{b};
  return static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

void SetSettingsStore(ISettingsStore* store) { g_store = store; }
ISettingsStore* SettingsStore() { return g_store; }
}  // namespace orv
