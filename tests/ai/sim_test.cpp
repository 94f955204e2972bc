// orvanel-sim ai and match as a user runs them: the contract's fields, bad input as exit code 2,
// and computer-against-computer matches that always end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "game/ai/AIMatchRunner.h"
#include "game/platform/Log.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv {
namespace {

struct SimRun {
  int code;
  std::string out;
};

// Runs orvanel-sim with arguments and standard input; standard error is dropped.
SimRun Sim(const std::string& args, const std::string& input = "") {
  static int calls = 0;
  const std::string path = std::string(ORVANEL_BINARY_DIR) + "/sim_ai_" + std::to_string(getpid()) + "_" +
                           std::to_string(++calls) + ".json";
  std::ofstream(path) << input;
  const std::string cmd = std::string(ORVANEL_BINARY_DIR) + "/apps/orvanel-sim " + args + " < " + path + " 2>/dev/null";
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

TEST(SimAi, OneClearShotIsFoundAtLevelZeroAndStruckAlongItsGhostPoint) {
  // Ball 9 straight up the table from the cue ball, nearer pocket Four than the cue ball.
  const SimRun r = Sim("ai", R"({"balls": [{"id": 0, "x": 0.2, "z": 0.2}, {"id": 9, "x": 0.4, "z": 0.8}],
                                 "pivotYaw": 0, "groups": ["Solid", "Stripe"], "onEight": [false, false], "seed": 4})");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_EQ(j["levels"], nlohmann::json::array({0}));
  const auto& chosen = j["searches"][0]["chosen"];
  EXPECT_EQ(chosen["ballId"], 9);
  EXPECT_EQ(chosen["cornerNo"], 3);
  EXPECT_EQ(chosen["ghost"].size(), 3u);
  // The cue ends pointing from the cue ball at the ghost point.
  const double gx = chosen["ghost"][0].get<double>() - 0.2, gz = chosen["ghost"][2].get<double>() - 0.2;
  EXPECT_NEAR(j["yaw"].get<double>(), std::atan2(gx, gz) * 57.29577951, 1e-3);
  EXPECT_NEAR(j["aimAngle"].get<double>(), j["yaw"].get<double>(), 1e-3);
  EXPECT_GE(j["power"].get<double>(), 0.3);
  EXPECT_LE(j["power"].get<double>(), 1.0);
}

TEST(SimAi, TheRackIsPlayedWhenNoBallsAreGiven) {
  const SimRun r = Sim("ai", R"({"seed": 1})");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_FALSE(j["levels"].empty());
  EXPECT_TRUE(j["searches"].back()["chosen"].is_object() || j["levels"].back() == 4);
}

TEST(SimAi, BadInputIsExitCodeTwo) {
  const char* cases[] = {
      "not json",
      "[1]",
      R"({"balls": [{"id": 3, "x": 0, "z": 0}]})",                                      // no cue ball
      R"({"balls": [{"id": 0, "x": 0, "z": 0}, {"id": 0, "x": 0.2, "z": 0}]})",        // twice
      R"({"balls": [{"id": 0, "x": 0.6, "z": 0}]})",                                    // off the table
      R"({"balls": [{"id": 16, "x": 0, "z": 0}]})",
      R"({"balls": [{"id": 0, "x": "a", "z": 0}]})",
      R"({"groups": ["Solid", "Solid"]})",
      R"({"groups": ["Solid"]})",
      R"({"groups": ["Round", "Stripe"]})",
      R"({"onEight": [false, true]})",                                                  // open table
      R"({"seed": -1})",
      R"({"pivotYaw": "north"})",
      R"({"pivotYaw": 1e300})",                                                         // not a float
      R"({"balls": [{"id": 0, "x": 1e300, "z": 0}]})",
  };
  for (const char* c : cases) EXPECT_EQ(Sim("ai", c).code, 2) << c;
}

TEST(SimMatch, OneMatchPrintsEveryShotAndTheWinner) {
  const SimRun r = Sim("match --seed 5");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  ASSERT_FALSE(j["shots"].empty());
  EXPECT_TRUE(j["winner"] == "PlayerOne" || j["winner"] == "PlayerTwo");
  EXPECT_EQ(j["capped"], false);
  const auto& first = j["shots"][0];
  for (const char* key : {"shooter", "ball", "pocket", "power", "verdict", "pots"}) EXPECT_TRUE(first.contains(key)) << key;
  EXPECT_EQ(first["shooter"], "PlayerOne");  // the person's seat breaks
}

TEST(SimMatch, SummaryOfSeveralMatchesAsJson) {
  const SimRun r = Sim("match --seed 2 --count 3 --json");
  ASSERT_EQ(r.code, 0) << r.out;
  const auto j = nlohmann::json::parse(r.out);
  EXPECT_EQ(j["matches"], 3);
  EXPECT_EQ(j["capped"], 0);
  EXPECT_EQ(j["breaches"], 0);
  EXPECT_GT(j["meanShots"].get<double>(), 0.0);
  EXPECT_GE(j["maxShots"].get<double>(), j["meanShots"].get<double>());
  EXPECT_TRUE(j["fouls"].is_object());
  EXPECT_LE(j["breakerWins"].get<int>(), 3);
  EXPECT_GT(j["matchesPerSecond"].get<double>(), 0.0);
}

TEST(SimMatch, BadArgumentsAreExitCodeTwo) {
  for (const char* args : {"match --seed", "match --seed x", "match --count 0", "match --seed 1 --count -3",
                           "match --fast"}) {
    EXPECT_EQ(Sim(args).code, 2) << args;
  }
}

// Computer matches with the log silenced and an in-memory settings store, both removed again
// even when an assertion ends the test early.
struct ComputerMatches : ::testing::Test {
  struct Quiet : ILog {
    void Info(std::string_view) override {}
    void Error(std::string_view) override {}
  } log;
  ScopedMemorySettingsStore settings;
  AIMatchRunner runner;
  ComputerMatches() { SetLog(&log); }
  ~ComputerMatches() override { SetLog(nullptr); }
};

// Every match ends with a winner by the 8, with no broken table invariant.
TEST_F(ComputerMatches, MatchesEndCleanly) {
  for (uint64_t seed : {11u, 12u, 13u}) {
    const AIMatchResult r = runner.Play(seed);
    EXPECT_FALSE(r.capped) << seed;
    EXPECT_TRUE(r.breaches.empty()) << seed << ": " << (r.breaches.empty() ? "" : r.breaches.front());
    ASSERT_NE(r.winner, Players::None) << seed;
    const auto& pots = r.shots.back().pots;
    EXPECT_NE(std::find(pots.begin(), pots.end(), BallId::Ball8), pots.end()) << seed;
    // The same seed plays the same match.
    const AIMatchResult again = runner.Play(seed);
    ASSERT_EQ(again.shots.size(), r.shots.size());
    EXPECT_EQ(again.winner, r.winner);
  }
}

// Neither seat is favoured: the breaker's side and the other side strike through the same stroke
// at the computer's top speed of 3.5, whatever the power.
TEST_F(ComputerMatches, BothSeatsStrikeAtTheComputersTopSpeed) {
  int strokes[2] = {0, 0};
  for (uint64_t seed : {21u, 22u}) {
    for (const AIMatchShot& s : runner.Play(seed).shots) {
      ++strokes[s.shooter == Players::PlayerOne ? 0 : 1];
      EXPECT_NEAR(s.speed, 3.5f * s.power, 1e-3f) << ToString(s.shooter) << ", seed " << seed;
    }
  }
  EXPECT_GT(strokes[0], 0);
  EXPECT_GT(strokes[1], 0);
}

}  // namespace
}  // namespace orv
