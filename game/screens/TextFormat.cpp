/*
 * Text helpers that do not depend on the locale: comma grouping of whole numbers, and ASCII case
 * changes made on a copy of the text.
 */
#include "game/screens/TextFormat.h"

namespace orv {

std::string FormatThousands(int64_t value) {
  const bool negative = value < 0;
  // Work on the magnitude as unsigned so the smallest 64-bit value does not overflow.
  uint64_t mag = negative ? uint64_t(0) - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::string digits = std::to_string(mag);
  std::string out;
  const size_t n = digits.size();
  for (size_t i = 0; i < n; ++i) {
    // A comma goes in where the digits still to be written are a multiple of three: 10000 has n =
    // 5, and only i = 2 leaves 3.
    if (i > 0 && (n - i) % 3 == 0) out.push_back(',');
    out.push_back(digits[i]);
  }
  return negative ? "-" + out : out;
}

std::string ToLowerAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string ToUpperAscii(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

}  // namespace orv
