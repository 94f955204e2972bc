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

// Runs orvanel-sim with a JSON text on standard input.
SimRun Sim(const std::string& args, const std::string& input) {
  // Tests run in parallel processes: each call gets its own files.
  static int calls = 0;
  const std::string tag = std::to_string(getpid()) + "_" + std::to_string(++calls);
  const std::string in = ::testing::TempDir() + "sim_in_" + tag + ".json";
  const std::string err = ::testing::TempDir() + "sim_err_" + tag + ".txt";
  std::ofstream(in) << input;
  const std::string cmd = std::string(ORVANEL_BINARY_DIR) + "/apps/orvanel-sim " + args + " < " + in + " 2> " + err;
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  const int status = pclose(p);
  std::remove(in.c_str());
  std::remove(err.c_str());
  return {WEXITSTATUS(status), out};
}

TEST(SimTool, ShotPrintsTheContractAndReplayMatchesIt) {
  const SimRun shot = Sim("shot", R"({"balls": [{"id": 0, "x": 0.1, "z": -0.4}, {"id": 3, "x": 0.15, "z": 0.2}],
                                   "aim": [0.05, 0.6], "power": 0.6, "spin": [0.2, -0.5], "trace": [3]})");
  ASSERT_EQ(shot.code, 0) << shot.out;
  const auto j = nlohmann::json::parse(shot.out);
  for (const char* key : {"steps", "dt", "balls", "pocketedBalls", "movedBalls", "railHitBalls", "ballContactPair", "pockets",
                          "stroke", "trace"})
    EXPECT_TRUE(j.contains(key)) << key;
  ASSERT_EQ(j["balls"].size(), 16u);
  EXPECT_TRUE(j["balls"][5]["pocketed"].get<bool>());  // not listed: off the table
  EXPECT_EQ(j["trace"]["3"].size(), j["steps"].get<size_t>());
  EXPECT_EQ(j["ballContactPair"][0], nlohmann::json::parse("[0, 3]"));

  nlohmann::json replayIn;
  replayIn["balls"] = nlohmann::json::parse(R"([{"id": 0, "x": 0.1, "z": -0.4}, {"id": 3, "x": 0.15, "z": 0.2}])");
  replayIn["stroke"] = j["stroke"];
  const SimRun replay = Sim("replay", replayIn.dump());
  ASSERT_EQ(replay.code, 0);
  EXPECT_EQ(nlohmann::json::parse(replay.out)["balls"], j["balls"]);
}

TEST(SimTool, BadInputIsAClearMessageAndExitTwo) {
  for (const char* bad : {"not json", "[1, 2]", R"({"aim": [0, 1]})", R"({"aim": [0, 1], "power": "full"})",
                          R"({"aim": [0, 1], "power": 1, "balls": [{"id": 22, "x": 0, "z": 0}]})",
                          R"({"aim": [0, 1], "power": 1, "balls": [{"id": 0, "x": 0, "z": 0}, {"id": 0, "x": 0.2, "z": 0}]})",
                          R"({"aim": [0, 1], "power": 1, "balls": [{"id": 0, "x": 0, "z": 1.2}]})",
                          R"({"aim": [0, 1], "power": 1.5})"}) {
    EXPECT_EQ(Sim("shot", bad).code, 2) << bad;
  }
  EXPECT_EQ(Sim("replay", R"({"stroke": {"velocity": [0, 0, 1], "cueBallPosition": [0, 0.79, -0.6], "spin": [0, 0],
                               "maxPull": 0, "maxSpin": 0.1}})").code, 2);
  EXPECT_EQ(Sim("bench", "").code, 2);
  const SimRun layout = Sim("layout", "");
  ASSERT_EQ(layout.code, 0);
  EXPECT_EQ(nlohmann::json::parse(layout.out)["holePoints"].size(), 6u);
}

}  // namespace
}  // namespace orv
