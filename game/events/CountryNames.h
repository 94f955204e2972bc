#pragma once
#include <string>
#include <string_view>

namespace orv {

// The country's English name for a two-letter code (either case); "Unknown" for a code the table
// lacks, "unknown" or an empty one.
std::string CountryName(std::string_view code);

}  // namespace orv
