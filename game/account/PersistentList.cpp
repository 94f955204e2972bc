/*
 * Breaks stored list text into pieces and reads numbers from it, with bad numbers reported as an
 * empty optional instead of an exception.
 */
#include "game/account/PersistentList.h"

namespace orv {

std::vector<std::string> SplitText(std::string_view text, std::string_view delimiter) {
  std::vector<std::string> pieces;
  if (delimiter.empty()) {
    pieces.emplace_back(text);
    return pieces;
  }
  size_t start = 0;
  while (true) {
    const size_t at = text.find(delimiter, start);
    if (at == std::string_view::npos) {
      // The tail counts as a piece even when empty, so "a,,b," yields "a", "", "b" and "".
      pieces.emplace_back(text.substr(start));
      return pieces;
    }
    pieces.emplace_back(text.substr(start, at - start));
    start = at + delimiter.size();
  }
}

std::vector<std::string> SplitNonEmpty(std::string_view text) {
  std::vector<std::string> pieces = SplitText(text, ",");
  std::erase_if(pieces, [](const std::string& piece) { return piece.empty(); });
  return pieces;
}

std::optional<int32_t> ParseInt(std::string_view text) {
  int32_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character that does not fit, so ptr must also reach end: "12x"
  // fails there, 2147483648 through ec.
  if (text.empty() || ec != std::errc{} || ptr != end) return std::nullopt;
  return v;
}

}  // namespace orv
