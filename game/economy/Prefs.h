#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The economy's reads and writes of the settings store (through PersistentManager), with the
// caller's defaults for absent keys, and the comma-joined list texts of its keys.
namespace orv::prefs {

int32_t GetInt(std::string_view key, int32_t fallback);
void SetInt(std::string_view key, int32_t value);
std::string GetString(std::string_view key, std::string_view fallback);
void SaveString(std::string_view key, std::string_view value);
bool HasKey(std::string_view key);
// Stores the stored integer (0 when absent) plus count, saturating, then flushes the store.
void IncrementByCount(std::string_view key, int32_t count);
// Flushes every pending write to disk.
void Save();

// Comma-joined list texts: no spaces, no trailing comma; an empty list is the empty text.
std::string JoinInts(const std::vector<int32_t>& items);
// Splits on ","; empty pieces are skipped.
std::vector<std::string> SplitNonEmpty(std::string_view text);
// Parses a whole text as a decimal 32-bit integer; nothing for any other text.
std::optional<int32_t> ParseInt(std::string_view text);

}  // namespace orv::prefs
