// The table from a location code to the country name shown for it.
#include <gtest/gtest.h>

#include "game/account/LoginManager.h"

namespace orv {
namespace {

TEST(CountryCodes, NamesKnownCodesAndUnknownForAnythingElse) {
  const struct {
    const char* code;
    const char* name;
  } cases[] = {{"BR", "Brazil"},       {"RU", "Russia"},        {"TL", "East Timor"}, {"BN", "Brunei"},
               {"AD", "Andorra"},      {"ZW", "Zimbabwe"},      {"IN", "India"},      {"XK", "Kosovo"},
               // The location before the backend has told one, and codes the table does not hold.
               {"unknown", "Unknown"}, {"", "Unknown"},         {"ZZ", "Unknown"},    {"br", "Unknown"},
               {"BRA", "Unknown"},     {"B", "Unknown"},        {"UK", "Unknown"},    {"B\0R", "Unknown"}};
  for (const auto& c : cases) EXPECT_EQ(LoginManager::GetCountryFromCode(c.code), c.name) << c.code;
}

// The lookup is a binary search: a code out of order would be missed, so the table must be in
// strict code order, and every entry must be found by its own code.
TEST(CountryCodes, EveryAssignedCodeIsInOrderAndFoundByItsCode) {
  const auto table = CountryCodeTable();
  EXPECT_EQ(table.size(), 250u);
  for (size_t i = 0; i < table.size(); ++i) {
    const auto& [code, name] = table[i];
    ASSERT_EQ(code.size(), 2u) << code;
    EXPECT_TRUE(code[0] >= 'A' && code[0] <= 'Z' && code[1] >= 'A' && code[1] <= 'Z') << code;
    if (i > 0) {
      EXPECT_LT(table[i - 1].first, code);
    }
    EXPECT_FALSE(name.empty()) << code;
    EXPECT_EQ(CountryFromCode(code), name) << code;
  }
}

}  // namespace
}  // namespace orv
