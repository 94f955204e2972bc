// Names in Arabic script are joined and put in visual order before they are drawn; others are not.
#include <gtest/gtest.h>

#include "apps/orvanel/ui/NameText.h"

namespace orv::app::ui {
namespace {

TEST(NameText, ArabicNamesAreShapedRightToLeftAndOthersStayAsTheyAre) {
  // "محمد": meem hah meem dal, in logical order.
  const std::string muhammad = "\u0645\u062D\u0645\u062F";
  EXPECT_TRUE(HasArabicLetters(muhammad));
  // Visual order, right to left: final dal, medial meem, medial hah, initial meem.
  EXPECT_EQ(ShapeName(muhammad), "\uFEAA\uFEE4\uFEA4\uFEE3");
  // A two-word name: the words swap places as well.
  EXPECT_EQ(ShapeName("\u0645\u062D\u0645\u062F \u0639\u0644\u064A"),
            "\uFEF2\uFEE0\uFECB \uFEAA\uFEE4\uFEA4\uFEE3");
  struct Case {
    const char* name;
    std::string text;
  };
  const Case unchanged[] = {{"latin", "Ann Rivers"}, {"accents", "Ines Duarte\u00E9"}, {"empty", ""},
                            {"broken UTF-8", std::string("Bo\xC3", 3)}};
  for (const auto& c : unchanged) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(HasArabicLetters(c.text));
    EXPECT_EQ(ShapeName(c.text), c.text);
  }
}

}  // namespace
}  // namespace orv::app::ui
