#pragma once
// The country names shown for a player's location code (leaderboards, weekly ranks).
#include <span>
#include <string>
#include <string_view>
#include <utility>

namespace orv {

inline constexpr const char* UNKNOWN_COUNTRY = "Unknown";

// The English short name of an ISO 3166-1 alpha-2 code in capitals ("BR" -> "Brazil"), or
// "Unknown" for any other text, "unknown" (a location not known yet) included.
std::string CountryFromCode(std::string_view code);
// Every code with its name, in code order.
std::span<const std::pair<std::string_view, std::string_view>> CountryCodeTable();

}  // namespace orv
