#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace orv {

// One-line hints of the start screen.
struct TipsRoot {
  std::vector<std::string> Tips;
};
// Sayings of the loading screens.
struct QuotesRoot {
  std::vector<std::string> Quotes;
};

// Parse the shipped texts; throw DataError naming source and the field on a bad or empty list.
TipsRoot ParseTips(std::string_view json, const std::string& source = "Tips.json");
QuotesRoot ParseQuotes(std::string_view json, const std::string& source = "Quotes.json");

// The start screen's line for a tip.
inline std::string TipText(std::string_view tip) { return "Tip: " + std::string(tip); }
// The loading screen's line for a quote.
inline std::string QuoteText(std::string_view quote) {
  return "Word of Wisdom\n \"" + std::string(quote) + "\"";
}

}  // namespace orv
