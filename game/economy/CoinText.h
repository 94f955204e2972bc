#pragma once
#include <cstdint>
#include <string>

namespace orv {

// Coins as the screens write them: thousands separated by commas, no decimals ("12,500").
std::string FormatCoins(int64_t coins);

}  // namespace orv
