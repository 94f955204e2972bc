/*
 * Checks the table layout read from JSON. The shipped file must load and give a rack whose balls
 * do not overlap. Copies of its text, each spoiled in one respect, must be refused with a message
 * that points to the fault, so those cases mean something only while the shipped text itself is
 * accepted.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "game/core/VectorMath.h"
#include "game/platform/Files.h"
#include "game/table/TableLayout.h"

namespace orv {
namespace {

std::string ShippedText() { return ReadShippedTable("TableLayout.json"); }

TEST(TableLayout, ShippedLayoutMeetsTheModel) {
  const TableLayout& t = TableLayout::Default();
  EXPECT_GT(t.ballHeight, 0.715f);
  EXPECT_LE(t.rack[0].z, -0.578f);
  EXPECT_EQ(t.rack[8].x, 0.0f);  // the 8 in the middle of the third row
  EXPECT_GT(t.rack[1].z, 0.0f);  // apex towards positive z
  const std::vector<BallSetup> setups = t.BallSetups();
  // The cue ball and fifteen others; all 120 pairs are then compared without a tolerance.
  ASSERT_EQ(setups.size(), 16u);
  // Balls a hair apart: nothing for the overlap pass to do at rest.
  for (size_t i = 0; i < setups.size(); ++i)
    for (size_t j = i + 1; j < setups.size(); ++j)
      EXPECT_GE(Distance(setups[i].position, setups[j].position), 2.0f * t.radius);
}

TEST(TableLayout, BrokenLayoutsAreRejectedWithTheReason) {
  using nlohmann::json;
  const json good = json::parse(ShippedText());
  struct Case {
    const char* needle;
    void (*spoil)(json&);
  };
  // Each needle may stand anywhere in the message, so the wording around it can change. The height
  // 0.7 lies under the 0.715 that the test above demands of the shipped one.
  const Case cases[] = {
      {"missing field \"ballHeight\"", [](json& j) { j.erase("ballHeight"); }},
      {"ballHeight", [](json& j) { j["ballHeight"] = 0.7; }},
      {"cushionLines", [](json& j) { j["cushionLines"]["halfLength"] = 1.2; }},
      {"expected a number", [](json& j) { j["ball"]["radius"] = "big"; }},
      {"cueBallBreakPosition", [](json& j) { j["cueBallBreakPosition"] = {0.0, -0.5}; }},
      {"listed twice", [](json& j) { j["rack"][1]["id"] = 1; }},
      {"off the table", [](json& j) { j["rack"][0]["x"] = 0.6; }},
      {"overlap", [](json& j) { j["rack"][0]["x"] = j["rack"][1]["x"]; j["rack"][0]["z"] = j["rack"][1]["z"]; }},
      {"beyond the pocket's mouth", [](json& j) { j["pockets"][4]["hole"] = {0.5, 0.0}; }},
      {"middle line", [](json& j) { j["pockets"][0]["hole"] = {-0.6, 1.2}; }},
      {"detector", [](json& j) { j["pockets"][2]["detector"] = j["pockets"][2]["hole"]; }},
      {"into the jaw", [](json& j) { j["pockets"][3]["jawNormals"][0] = {0.7071068, -0.7071068}; }},
      {"perpendicular", [](json& j) { j["pockets"][5]["jawNormals"][1] = {0.0, 1.0}; }},
      {"\"Three\"", [](json& j) { j["pockets"][2]["id"] = "Four"; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so one case's damage does not reach the next.
    json j = good;
    c.spoil(j);
    try {
      TableLayout::Parse(j.dump());
      ADD_FAILURE() << "accepted: " << c.needle;
    } catch (const TableLayoutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.needle), std::string::npos) << e.what();
    }
  }
  // Text that is not JSON and a file that does not exist must surface as the same exception type
  // as a bad value.
  EXPECT_THROW(TableLayout::Parse("{not json"), TableLayoutError);
  EXPECT_THROW(TableLayout::LoadShipped("nonexistent-layout.json"), TableLayoutError);
}

}  // namespace
}  // namespace orv
