#include "game/core/Rounding.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace orv {
namespace {
constexpr std::array<double, 7> POW10{1.0, 10.0, 100.0, 1000.0, 10000.0, 100000.0, 1000000.0};

// True when d lies exactly half way between two adjacent floats: converting it to float could then
// round differently from a direct decimal-to-float conversion.
bool IsFloatMidpoint(double d) {
  uint64_t bits;
  std::memcpy(&bits, &d, sizeof bits);
  return (bits & ((uint64_t{1} << 29) - 1)) == (uint64_t{1} << 28);
}
// Nearest integer, ties to even, for |v| < 2^51 (std::nearbyint under the default rounding mode):
// adding and removing 1.5 * 2^52 leaves the integer part, without a library call.
double RoundHalfEven(double v) {
  constexpr double SHIFT = 6755399441055744.0;
  return std::copysign((v + SHIFT) - SHIFT, v);  // keeps -0, as the text form does
}
}  // namespace

float RoundDecimalsViaText(float v, int decimals) {
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, std::chars_format::fixed, decimals);
  float out = v;
  std::from_chars(buf.data(), res.ptr, out);
  return out;
}

float RoundDecimals(float v, int decimals) {
  // v * 10^N is exact in double for N <= 6 (24 + 20 bits); nearbyint rounds half to even as the
  // fixed-point formatting does on an exact tie; the quotient is then correctly rounded unless it
  // sits on a float midpoint, where the text path decides.
  const double scaled = static_cast<double>(v) * POW10[static_cast<size_t>(decimals)];
  if (!(std::fabs(scaled) < 1e15)) return RoundDecimalsViaText(v, decimals);
  const double q = RoundHalfEven(scaled) / POW10[static_cast<size_t>(decimals)];
  if (IsFloatMidpoint(q)) return RoundDecimalsViaText(v, decimals);
  return static_cast<float>(q);
}

std::string ShortestFloat(float v) {
  std::array<char, 64> buf{};
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v);
  return std::string(buf.data(), res.ptr);
}

}  // namespace orv
