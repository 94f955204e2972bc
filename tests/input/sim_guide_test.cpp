/*
 * Feeds JSON table descriptions to the simulator's guide command and checks the aim prediction it
 * prints. Tests go through Guide, look at the exit code first, and parse the output only after a
 * success.
 */
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/support/SimRun.h"

namespace orv {
namespace {

using test::SimRun;

SimRun Guide(const std::string& input) { return test::RunSim("guide", input); }

TEST(SimGuide, PrintsTheContractFields) {
  // A 45-degree cut on Ball3, which is not PlayerOne's group.
  const SimRun r = Guide(R"({"balls": [{"id": 0, "x": 0, "z": -0.5}, {"id": 3, "x": 0.0403051, "z": 0.5403051}],
                          "aim": [0, 2], "aimValue": 0.4, "player": "PlayerOne",
                          "groups": ["Stripe", "Solid"], "onEight": false})");
  // Stops here on failure, since parse throws on output that isn't JSON.
  ASSERT_EQ(r.code, 0) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["ballPredicted"], true);
  EXPECT_EQ(j["predictedBallId"], 3);
  // At 45 degrees the two axes share equally, 0.5 each.
  EXPECT_NEAR(j["axis1normalized"].get<double>(), 0.5, 1e-3);
  EXPECT_NEAR(j["axis2normalized"].get<double>(), 0.5, 1e-3);
  // Ball3 lies 0.0403051 from the ghost in both x and z, so the centres are 0.057 apart at
  // contact.
  EXPECT_NEAR(j["ghost"][2].get<double>(), 0.5, 1e-4);
  EXPECT_EQ(j["line1"].size(), 3u);
  EXPECT_EQ(j["line2"].size(), 2u);
  EXPECT_EQ(j["ring"], "red");
}

TEST(SimGuide, WithoutBallsTheRackStandsWithTheCueBallAtTheBreakPosition) {
  const SimRun r = Guide(R"({"aim": [0, 1], "aimValue": 0.4})");
  ASSERT_EQ(r.code, 0);
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["predictedBallId"], 1);
  // A head-on hit gives this axis the whole share.
  EXPECT_EQ(j["axis2normalized"], 1.0);
  EXPECT_EQ(j["ring"], "white");
}

TEST(SimGuide, BadInputIsExitCodeTwo) {
  // In order: unparsable, not an object, no ball 0, duplicate id, z out of range, zero aim,
  // negative aimValue, one group.
  const char* cases[] = {
      "not json",
      "[1, 2]",
      R"({"balls": [{"id": 3, "x": 0, "z": 0}], "aim": [0, 1], "aimValue": 0.4})",
      R"({"balls": [{"id": 0, "x": 0, "z": 0}, {"id": 0, "x": 0.2, "z": 0}], "aim": [0, 1], "aimValue": 0.4})",
      R"({"balls": [{"id": 0, "x": 0, "z": 5}], "aim": [0, 1], "aimValue": 0.4})",
      R"({"balls": [{"id": 0, "x": 0, "z": 0}], "aim": [0, 0], "aimValue": 0.4})",
      R"({"balls": [{"id": 0, "x": 0, "z": 0}], "aim": [0, 1], "aimValue": -1})",
      R"({"balls": [{"id": 0, "x": 0, "z": 0}], "aim": [0, 1], "aimValue": 0.4, "groups": ["Solid"]})",
  };
  for (const char* c : cases) EXPECT_EQ(Guide(c).code, 2) << c;
}

}  // namespace
}  // namespace orv
