#pragma once
#include <cstdint>
#include <string>

namespace orv {

// A whole number with comma thousands separators, invariant of the locale: 10000 -> "10,000".
std::string FormatThousands(int64_t value);
// Lower-case ASCII copy ("Solids" -> "solids").
std::string ToLowerAscii(std::string text);
// Upper-case ASCII copy.
std::string ToUpperAscii(std::string text);

}  // namespace orv
