#include "game/economy/CoinText.h"

namespace orv {

std::string FormatCoins(int64_t coins) {
  const bool negative = coins < 0;
  // Through unsigned so the most negative value does not overflow.
  uint64_t magnitude = negative ? uint64_t(0) - uint64_t(coins) : uint64_t(coins);
  std::string digits = std::to_string(magnitude);
  std::string out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

}  // namespace orv
