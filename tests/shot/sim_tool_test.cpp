/*
 * Runs the orvanel-sim program as a separate process and checks its JSON output, exit codes and
 * messages. Input goes in on standard input, and the answer is read from standard output. The
 * local Sim helper returns only the exit code and output, while the tests that look at the message
 * use test::RunSim, which also returns the error text. Refused input must end with code 2, and
 * values just inside the limits must be played.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <nlohmann/json.hpp>

#include "tests/support/SimRun.h"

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
  // The process id separates parallel test processes, and the counter separates calls within one
  // process.
  const std::string tag = std::to_string(getpid()) + "_" + std::to_string(++calls);
  const std::string in = ::testing::TempDir() + "sim_in_" + tag + ".json";
  const std::string err = ::testing::TempDir() + "sim_err_" + tag + ".txt";
  // The unnamed stream closes at the end of the statement, so the input is fully on disk before
  // the shell opens it.
  std::ofstream(in) << input;
  // Errors go to a file of their own, so they can't mix with the JSON that the callers parse.
  const std::string cmd = std::string(ORVANEL_BINARY_DIR) + "/apps/orvanel-sim " + args + " < " + in + " 2> " + err;
  FILE* p = popen(cmd.c_str(), "r");
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The pipe has been read to its end before this call waits for the program. Waiting first could
  // hang, because a program with much output blocks on a full pipe.
  const int status = pclose(p);
  std::remove(in.c_str());
  std::remove(err.c_str());
  // pclose returns a wait status, not the exit code itself, so the code has to be extracted from
  // it.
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
  // Sixteen balls are printed although the input lists two.
  ASSERT_EQ(j["balls"].size(), 16u);
  EXPECT_TRUE(j["balls"][5]["pocketed"].get<bool>());  // not listed: off the table
  // The trace holds one entry per step for the ball that was asked for.
  EXPECT_EQ(j["trace"]["3"].size(), j["steps"].get<size_t>());
  EXPECT_EQ(j["ballContactPair"][0], nlohmann::json::parse("[0, 3]"));

  nlohmann::json replayIn;
  replayIn["balls"] = nlohmann::json::parse(R"([{"id": 0, "x": 0.1, "z": -0.4}, {"id": 3, "x": 0.15, "z": 0.2}])");
  // The stroke is fed back as the JSON the tool printed, so the printed numbers must keep enough
  // digits for the replay to give equal positions.
  replayIn["stroke"] = j["stroke"];
  const SimRun replay = Sim("replay", replayIn.dump());
  ASSERT_EQ(replay.code, 0);
  EXPECT_EQ(nlohmann::json::parse(replay.out)["balls"], j["balls"]);
}

TEST(SimTool, BadInputIsAClearMessageAndExitTwo) {
  // The entries fail for different reasons: text that isn't JSON, a list instead of an object,
  // missing power, power of the wrong type, ball id 22, id 0 given twice, a ball at z = 1.2, and
  // power above 1.
  for (const char* bad : {"not json", "[1, 2]", R"({"aim": [0, 1]})", R"({"aim": [0, 1], "power": "full"})",
                          R"({"aim": [0, 1], "power": 1, "balls": [{"id": 22, "x": 0, "z": 0}]})",
                          R"({"aim": [0, 1], "power": 1, "balls": [{"id": 0, "x": 0, "z": 0}, {"id": 0, "x": 0.2, "z": 0}]})",
                          R"({"aim": [0, 1], "power": 1, "balls": [{"id": 0, "x": 0, "z": 1.2}]})",
                          R"({"aim": [0, 1], "power": 1.5})"}) {
    EXPECT_EQ(Sim("shot", bad).code, 2) << bad;
  }
  EXPECT_EQ(Sim("replay", R"({"stroke": {"velocity": [0, 0, 1], "cueBallPosition": [0, 0.79, -0.6], "spin": [0, 0],
                               "maxPull": 0, "maxSpin": 0.1}})").code, 2);
  // bench without a further word is refused too, even though its input is empty.
  EXPECT_EQ(Sim("bench", "").code, 2);
  const SimRun layout = Sim("layout", "");
  ASSERT_EQ(layout.code, 0);
  EXPECT_EQ(nlohmann::json::parse(layout.out)["holePoints"].size(), 6u);
}

// Inputs that the tools once took silently (a ball passing through another, a typo ignored, a
// stroke struck along +z, a run of days, an id shown as -1): each is exit code 2 and a message
// that says what is wrong.
struct RefusedCase {
  std::string args, input, says;
};

TEST(SimTool, InputsThatCannotBePlayedAreRefusedWithTheReason) {
  // The object is left open on purpose: each case adds its own fields and the closing brace. The
  // centres are 0.03 apart, less than the 0.057 that two ball radii need.
  const std::string overlapping = R"({"balls": [{"id": 0, "x": 0, "z": -0.5}, {"id": 3, "x": 0.03, "z": -0.5}])";
  // Several values lie just past a limit. Spin 0.8 and 0.61 gives 0.64 + 0.3721 = 1.0121, outside
  // the unit disc, and an aim of 0.000005 is half the least length. 18446744073709551615 is the
  // largest unsigned 64-bit value, which turns into -1 when narrowed to a signed type, so the
  // message must show the number as it was typed.
  const RefusedCase cases[] = {
      {"shot", overlapping + R"(, "aim": [0, 1], "power": 1})", "ball 3 overlaps ball 0"},
      {"guide", overlapping + R"(, "aim": [0, 1], "aimValue": 0.3})", "ball 3 overlaps ball 0"},
      {"ai", overlapping + "}", "ball 3 overlaps ball 0"},
      {"shot", R"({"aim": [0, 1], "power": 1, "spin": [1, 1]})", "unit disc"},
      {"shot", R"({"aim": [0, 1], "power": 1, "spin": [0.8, 0.61]})", "unit disc"},
      {"shot", R"({"aim": [0.000005, 0], "power": 1})", "\"aim\" must be longer than 1e-05"},
      {"guide", R"({"aim": [0.000001, 0.000001], "aimValue": 0.3})", "\"aim\" must be longer than 1e-05"},
      {"shot", R"({"aim": [0, 1], "power": 1, "spn": [0, 1]})", "unknown field \"spn\" in the input"},
      {"shot", R"({"aim": [0, 1], "power": 1, "balls": [{"id": 0, "x": 0, "z": 0, "y": 1}]})",
       "unknown field \"y\" in balls[0]"},
      {"replay", R"({"stroke": {"velocity": [0, 0, 1], "cueBallPosition": [0, 0.79, -0.6], "spin": [0, 0],
                    "maxPull": 4, "maxSpin": 0.15, "spinn": [0, 0]}})", "unknown field \"spinn\" in \"stroke\""},
      {"replay", R"({"strokes": {}})", "unknown field \"strokes\""},
      {"guide", R"({"aim": [0, 1], "aimvalue": 0.3})", "unknown field \"aimvalue\""},
      {"ai", R"({"seeds": 3})", "unknown field \"seeds\""},
      {"referee", R"({"mode": "Computer", "shots": [{"events": [], "timeOut": true}]})", "unknown field \"timeOut\" in shots[0]"},
      {"referee", R"({"mode": "Computer", "shot": []})", "unknown field \"shot\""},
      {"screens", R"({"mach": "none"})", "unknown field \"mach\""},
      {"match --count 100001", "", "--count must be from 1 to 100000"},
      {"bench shots --count 1000001", "", "from 1 to 1000000"},
      {"shot", R"({"aim": [0, 1], "power": 1, "balls": [{"id": 18446744073709551615, "x": 0, "z": 0}]})",
       "not 18446744073709551615"},
      {"shot", R"({"aim": [0, 1], "power": 1, "balls": [{"id": -1, "x": 0, "z": 0}]})", "not -1"},
      {"shot", R"({"aim": [0, 1], "power": 1, "trace": [18446744073709551615]})", "not 18446744073709551615"},
      {"shot", R"({"aim": [0, 1], "power": 1, "maxSteps": 18446744073709551615})", "not 18446744073709551615"},
      {"ai", R"({"balls": [{"id": 18446744073709551615, "x": 0, "z": 0}]})", "not 18446744073709551615"},
      {"referee", R"({"mode": "Computer", "shots": [{"events": [["moved", 18446744073709551615]]}]})",
       "is 18446744073709551615, not a ball"},
  };
  for (const RefusedCase& c : cases) {
    const test::SimRun r = test::RunSim(c.args, c.input);
    EXPECT_EQ(r.code, 2) << c.args << " " << c.input;
    // The reason is looked for as a part of the error text, so the wording around it may change
    // without breaking the test.
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.args << " " << c.input << "\n" << r.err;
  }
}

TEST(SimTool, InputsAtTheLimitsArePlayed) {
  // These are the near neighbours of refused inputs. Spin 0.7071 twice has a squared length of
  // about 0.99998, the aim is twice the least length, and centres 0.058 apart leave a gap of
  // 0.001.
  for (const char* ok : {R"({"aim": [0, 1], "power": 0.2, "spin": [0.7071, 0.7071]})",  // on the disc's rim
                         R"({"aim": [0.00002, 0], "power": 0.2})",                     // just long enough
                         R"({"balls": [{"id": 0, "x": 0, "z": -0.5}, {"id": 3, "x": 0.058, "z": -0.5}],
                             "aim": [0, 1], "power": 0.2})"}) {                          // nearly touching
    EXPECT_EQ(test::RunSim("shot", ok).code, 0) << ok;
  }
}

}  // namespace
}  // namespace orv
