#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

namespace orv {
namespace {

struct SimRun {
  int code;
  std::string out;
};

// Runs `orvanel-sim guide` on input; standard error is dropped.
SimRun Guide(const std::string& input) {
  // Test cases run as parallel processes: each input gets its own file.
  static int calls = 0;
  const std::string path = std::string(ORVANEL_BINARY_DIR) + "/sim_guide_" + std::to_string(getpid()) + "_" +
                           std::to_string(++calls) + ".json";
  std::ofstream(path) << input;
  const std::string cmd = std::string(ORVANEL_BINARY_DIR) + "/apps/orvanel-sim guide < " + path + " 2>/dev/null";
  FILE* p = popen(cmd.c_str(), "r");
  SimRun r{-1, ""};
  if (!p) return r;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) r.out.append(buf, n);
  const int status = pclose(p);
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::remove(path.c_str());
  return r;
}

TEST(SimGuide, PrintsTheContractFields) {
  // A 45-degree cut on Ball3, which is not PlayerOne's group.
  const SimRun r = Guide(R"({"balls": [{"id": 0, "x": 0, "z": -0.5}, {"id": 3, "x": 0.0403051, "z": 0.5403051}],
                          "aim": [0, 2], "aimValue": 0.4, "player": "PlayerOne",
                          "groups": ["Stripe", "Solid"], "onEight": false})");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["ballPredicted"], true);
  EXPECT_EQ(j["predictedBallId"], 3);
  EXPECT_NEAR(j["axis1normalized"].get<double>(), 0.5, 1e-3);
  EXPECT_NEAR(j["axis2normalized"].get<double>(), 0.5, 1e-3);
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
  EXPECT_EQ(j["axis2normalized"], 1.0);
  EXPECT_EQ(j["ring"], "white");
}

TEST(SimGuide, BadInputIsExitCodeTwo) {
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
