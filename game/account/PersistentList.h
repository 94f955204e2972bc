#pragma once
#include <charconv>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "game/account/PersistentManager.h"
#include "game/core/Rounding.h"

namespace orv {

// Splits text at every occurrence of delimiter (one or more characters), keeping empty pieces.
// An empty delimiter gives the whole text as one piece.
std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter);

// Splits text on ","; empty pieces are skipped.
std::vector<std::string> SplitNonEmpty(std::string_view text);

// Parses a whole text as a decimal 32-bit integer; nothing for any other text.
std::optional<int32_t> ParseInt(std::string_view text);

// The text form of one list item: texts as they are, numbers in locale-independent form.
inline std::string ListItemText(const std::string& item) { return item; }
inline std::string ListItemText(std::string_view item) { return std::string(item); }
inline std::string ListItemText(const char* item) { return item; }
template <typename T>
  requires std::is_arithmetic_v<T>
std::string ListItemText(T item) {
  if constexpr (std::is_floating_point_v<T>) {
    return ShortestFloat(static_cast<float>(item));
  } else {
    return std::to_string(item);
  }
}

// Joins the items' text forms with delimiter; an empty list gives the empty text.
template <typename Range>
std::string JoinList(const Range& items, std::string_view delimiter = ",") {
  std::string out;
  bool first = true;
  for (const auto& item : items) {
    if (!first) out += delimiter;
    out += ListItemText(item);
    first = false;
  }
  return out;
}

// A list that saves itself under one settings key as comma-joined text (no spaces, no escaping).
template <typename T>
class PersistentList : public std::vector<T> {
 public:
  using std::vector<T>::vector;

  // Stores the comma-joined items under key; an empty list stores the empty text.
  void Save(std::string_view key) const { PersistentManager::SaveString(key, JoinList(*this)); }

  // The stored text split on ","; nothing (not an empty list) when the key is absent or empty.
  static std::optional<std::vector<std::string>> Retrieve(std::string_view key) {
    const std::string text = PersistentManager::GetString(key, "");
    if (text.empty()) return std::nullopt;
    return SplitText(text, ",");
  }
};

}  // namespace orv
