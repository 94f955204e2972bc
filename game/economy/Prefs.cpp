/*
 * Forwards the economy's settings calls to PersistentManager and converts list texts, where
 * JoinInts turns 1, 2 and 3 into "1,2,3", SplitNonEmpty cuts that text apart and ParseInt reads
 * one piece.
 */
#include "game/economy/Prefs.h"

#include <charconv>

#include "game/account/PersistentManager.h"

namespace orv::prefs {

int32_t GetInt(std::string_view key, int32_t fallback) { return PersistentManager::GetInt(key, fallback); }
void SetInt(std::string_view key, int32_t value) { PersistentManager::SetInt(key, value); }
std::string GetString(std::string_view key, std::string_view fallback) {
  return PersistentManager::GetString(key, fallback);
}
void SaveString(std::string_view key, std::string_view value) { PersistentManager::SaveString(key, value); }
bool HasKey(std::string_view key) { return PersistentManager::HasKey(key); }
void IncrementByCount(std::string_view key, int32_t count) { PersistentManager::IncrementByCount(key, count); }
void Save() { PersistentManager::Save(); }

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
  // In "7,,9" the starts are 0, 2 and 3: the middle piece is empty and skipped, and the last one
  // runs to the end of the text. The start then becomes 5, past the size of 4, which ends the
  // loop.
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
  // Parsing stops at the first character that does not fit, so the end must be checked too. "-5"
  // passes, while "12a", "+5", " 5" and 2147483648 are refused.
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return v;
}

}  // namespace orv::prefs
