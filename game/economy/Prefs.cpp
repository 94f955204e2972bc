#include "game/economy/Prefs.h"

#include <algorithm>
#include <charconv>
#include <limits>

#include "game/platform/SettingsStore.h"

namespace orv::prefs {

int32_t GetInt(std::string_view key, int32_t fallback) {
  ISettingsStore* s = SettingsStore();
  return s ? s->GetInt(key).value_or(fallback) : fallback;
}
void SetInt(std::string_view key, int32_t value) {
  if (ISettingsStore* s = SettingsStore()) s->SetInt(key, value);
}
std::string GetString(std::string_view key, std::string_view fallback) {
  ISettingsStore* s = SettingsStore();
  if (!s) return std::string(fallback);
  auto v = s->GetString(key);
  return v ? *v : std::string(fallback);
}
void SaveString(std::string_view key, std::string_view value) {
  if (ISettingsStore* s = SettingsStore()) s->SetString(key, value);
}
bool HasKey(std::string_view key) {
  ISettingsStore* s = SettingsStore();
  return s && s->HasKey(key);
}
void IncrementByCount(std::string_view key, int32_t count) {
  const int64_t sum = int64_t{GetInt(key, 0)} + count;
  // Counters saturate rather than wrap round to negative figures.
  const int64_t clamped = std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  SetInt(key, static_cast<int32_t>(clamped));
  Save();
}
void Save() {
  if (ISettingsStore* s = SettingsStore()) s->Save();
}

std::string JoinInts(const std::vector<int32_t>& items) {
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i) out += ',';
    out += std::to_string(items[i]);
  }
  return out;
}

std::vector<std::string> SplitNonEmpty(std::string_view text) {
  std::vector<std::string> out;
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string_view::npos) comma = text.size();
    if (comma > start) out.emplace_back(text.substr(start, comma - start));
    start = comma + 1;
  }
  return out;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return v;
}

}  // namespace orv::prefs
