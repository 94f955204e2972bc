/*
 * Looks up a country's English name by scanning a fixed table of upper-case two-letter codes,
 * ignoring the case of the input.
 */
#include "game/events/CountryNames.h"

#include <cctype>
#include <utility>

namespace orv {
namespace {

// Keys must be exactly two upper-case letters, because only the caller's code is converted before
// comparing. The scan is linear, so the order of entries does not affect the result.
constexpr std::pair<const char*, const char*> NAMES[] = {
    {"AE", "United Arab Emirates"}, {"AR", "Argentina"}, {"AU", "Australia"}, {"BD", "Bangladesh"},
    {"BE", "Belgium"}, {"BR", "Brazil"}, {"CA", "Canada"}, {"CH", "Switzerland"}, {"CL", "Chile"},
    {"CN", "China"}, {"CO", "Colombia"}, {"DE", "Germany"}, {"DK", "Denmark"}, {"DZ", "Algeria"},
    {"EG", "Egypt"}, {"ES", "Spain"}, {"FI", "Finland"}, {"FR", "France"}, {"GB", "United Kingdom"},
    {"GR", "Greece"}, {"ID", "Indonesia"}, {"IE", "Ireland"}, {"IN", "India"}, {"IQ", "Iraq"},
    {"IT", "Italy"}, {"JO", "Jordan"}, {"JP", "Japan"}, {"KE", "Kenya"}, {"KR", "South Korea"},
    {"KW", "Kuwait"}, {"LB", "Lebanon"}, {"MA", "Morocco"}, {"MX", "Mexico"}, {"MY", "Malaysia"},
    {"NG", "Nigeria"}, {"NL", "Netherlands"}, {"NO", "Norway"}, {"NZ", "New Zealand"}, {"OM", "Oman"},
    {"PH", "Philippines"}, {"PK", "Pakistan"}, {"PL", "Poland"}, {"PT", "Portugal"}, {"QA", "Qatar"},
    {"RO", "Romania"}, {"RU", "Russia"}, {"SA", "Saudi Arabia"}, {"SE", "Sweden"}, {"SG", "Singapore"},
    {"TH", "Thailand"}, {"TN", "Tunisia"}, {"TR", "Turkey"}, {"UA", "Ukraine"}, {"US", "United States"},
    {"VN", "Vietnam"}, {"ZA", "South Africa"},
};

}  // namespace

std::string CountryName(std::string_view code) {
  // The length test comes before code[0] and code[1] are read, so empty or one-letter input never
  // reaches them.
  if (code.size() != 2) return "Unknown";
  // The cast to unsigned char is needed because toupper is undefined for negative values other
  // than EOF, which a plain char may hold.
  const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(code[0])));
  const char b = static_cast<char>(std::toupper(static_cast<unsigned char>(code[1])));
  for (const auto& [c, name] : NAMES)
    if (c[0] == a && c[1] == b) return name;
  return "Unknown";
}

}  // namespace orv
