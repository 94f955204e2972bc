// The headless referee: a match given as the table's reports, judged by the real controller.
#include <gtest/gtest.h>

#include <string>

#include "game/core/DataError.h"
#include "game/match/GameManager.h"
#include "game/match/RefereeScript.h"
#include "tests/support/SimRun.h"

namespace orv {
namespace {

using nlohmann::json;

// The report keeps its keys in order; the checks compare values, so they read it as plain json
// (comparing the two json types with each other is ambiguous in C++20).
json Judge(const char* text) { return json(RunReferee(RefereeScript::Parse(json::parse(text)))); }

TEST(Referee, PassAndPlayMatchFromBreakToTheEight) {
  const auto out = Judge(R"({"mode": "PassAndPlay", "names": ["Ann", "Bob"], "shots": [
    {"events": [["moved", 1], ["contact", 0, 1], ["rail", 1], ["rail", 2], ["rail", 2], ["rail", 0],
                ["pocketed", 1, "One"], ["pocketed", 9, "Two"]]},
    {"events": [["moved", 10], ["contact", 0, 10], ["pocketed", 10, "Three"]]},
    {"events": [["moved", 2], ["contact", 0, 2], ["rail", 2]], "timeout": false},
    {"events": [["moved", 8], ["contact", 0, 8], ["pocketed", 8, "Four"]]}
  ]})")["shots"];
  ASSERT_EQ(out.size(), 4u);
  EXPECT_EQ(out[0]["messages"], json::array({"Ann is breaking"}));
  EXPECT_EQ(out[0]["isBreak"], true);  // each row says whether its own shot was the break
  EXPECT_EQ(out[1]["isBreak"], false);
  EXPECT_EQ(out[0]["groups"], json::array({"None", "None"}));  // open after the break
  EXPECT_EQ(out[0]["passed"], false);
  EXPECT_EQ(out[1]["groups"], json::array({"Stripe", "Solid"}));
  EXPECT_EQ(out[1]["ballsPocketed"], json::parse("[[9, 10], [1]]"));
  EXPECT_EQ(out[1]["scores"], json::array({2, 1}));
  EXPECT_EQ(out[2]["verdict"]["foul"], "TouchedWrongBallFirst");
  EXPECT_EQ(out[2]["messages"], json::array({"Ann failed to hit a stripe ball first"}));
  EXPECT_EQ(out[2]["ballInHand"], true);
  EXPECT_EQ(out[2]["turn"], "PlayerTwo");
  EXPECT_EQ(out[3]["shooter"], "PlayerTwo");
  EXPECT_EQ(out[3]["verdict"]["foul"], "Pocketed8Ball");  // Bob is not on the 8
  EXPECT_EQ(out[3]["gameOver"], true);
  EXPECT_EQ(out[3]["winner"], "PlayerOne");
  EXPECT_EQ(out[2]["winner"], nullptr);
}

TEST(Referee, ComputerTurnsEachBeginWithTheirTurnStart) {
  const auto out = Judge(R"({"mode": "Computer", "names": ["Me", "Robo"], "shots": [
    {"events": [], "timeout": true},
    {"events": [["moved", 3], ["contact", 0, 3], ["rail", 3]]},
    {"events": [["moved", 5], ["contact", 0, 5], ["pocketed", 0, "Six"]]}
  ]})")["shots"];
  EXPECT_EQ(out[0]["messages"],
            json::array({"You are breaking! All the best", "Cue ball did not strike another ball", "Robo is breaking"}));
  EXPECT_EQ(out[0]["isBreak"], true);
  EXPECT_EQ(out[1]["shooter"], "PlayerTwo");
  EXPECT_EQ(out[1]["isBreak"], true);  // a timed-out break is still to be played: Robo breaks
  EXPECT_EQ(out[1]["verdict"]["foul"], "Break");
  EXPECT_EQ(out[2]["isBreak"], false);
  EXPECT_EQ(out[1]["messages"], json::array({"Robo made an illegal break"}));
  EXPECT_EQ(out[2]["messages"], json::array({"Me pocketed cue ball"}));
  EXPECT_EQ(out[2]["ballInHand"], true);
}

TEST(Referee, EightOnTheBreakReallyReRacks) {
  // The balls dropped on the break are back on the table and can drop again.
  const auto out = Judge(R"({"mode": "PassAndPlay", "names": ["A", "B"], "shots": [
    {"events": [["moved", 1], ["rail", 1], ["rail", 1], ["rail", 1], ["rail", 1],
                ["pocketed", 4, "One"], ["pocketed", 8, "Two"]]},
    {"events": [["moved", 4], ["contact", 0, 4], ["pocketed", 4, "One"]]}
  ]})")["shots"];
  EXPECT_EQ(out[0]["verdict"]["foul"], "Pocketed8Ball");
  EXPECT_EQ(out[0]["isBreak"], true);
  EXPECT_EQ(out[0]["messages"], json::array({"A is breaking", "A hit the wrong ball"}));
  EXPECT_EQ(out[1]["isBreak"], false);  // the fresh rack is not broken again
  EXPECT_EQ(out[1]["verdict"]["valid"], true);  // with no cushion contact a break would be a foul
  EXPECT_EQ(out[1]["groups"], json::array({"Stripe", "Solid"}));
  EXPECT_EQ(out[1]["ballsPocketed"], json::parse("[[], [4]]"));  // nothing left of the break record
}

TEST(Referee, BadScriptsNameTheField) {
  const std::pair<const char*, const char*> cases[] = {
      {R"([1])", "must be a JSON object"},
      {R"({"shots": []})", "'mode'"},
      {R"({"mode": "Online", "shots": []})", "'mode'"},
      {R"({"mode": "Computer"})", "'shots'"},
      {R"({"mode": "Computer", "names": ["one"], "shots": []})", "'names'"},
      {R"({"mode": "Computer", "shots": [{"events": {}}]})", "'shots[0].events'"},
      {R"({"mode": "Computer", "shots": [{"events": [], "timeout": 1}]})", "'shots[0].timeout'"},
      {R"({"mode": "Computer", "shots": [{"events": [["moved"]]}]})", "'shots[0].events[0]'"},
      {R"({"mode": "Computer", "shots": [{"events": [["moved", -1]]}]})", "'shots[0].events[0][1]'"},
      {R"({"mode": "Computer", "shots": [{"events": [["moved", 2.5]]}]})", "'shots[0].events[0][1]'"},
      {R"({"mode": "Computer", "shots": [{"events": [["contact", 2, 2]]}]})", "touch itself"},
      {R"({"mode": "Computer", "shots": [{"events": [["pocketed", 2, 3]]}]})", "pocket name"},
      {R"({"mode": "Computer", "shots": [{"events": [["spin", 2]]}]})", "unknown event"},
  };
  for (const auto& [text, expected] : cases) {
    try {
      RefereeScript::Parse(json::parse(text));
      ADD_FAILURE() << text;
    } catch (const DataError& e) {
      EXPECT_NE(std::string(e.what()).find(expected), std::string::npos) << text << " -> " << e.what();
    }
  }
}

TEST(Referee, ShotsTheTableCouldNotProduceAreRejected) {
  EXPECT_THROW(Judge(R"({"mode": "PassAndPlay", "shots": [
    {"events": [["moved", 1], ["pocketed", 1, "One"], ["rail", 1]]}]})"),
               DataError);
  EXPECT_THROW(Judge(R"({"mode": "PassAndPlay", "shots": [
    {"events": [["moved", 1], ["rail", 1], ["rail", 1], ["rail", 1], ["rail", 1], ["pocketed", 2, "One"]]},
    {"events": [["moved", 2]]}]})"),
               DataError);
  // A potted cue ball is back on the table for the next shot.
  EXPECT_NO_THROW(Judge(R"({"mode": "PassAndPlay", "shots": [
    {"events": [["moved", 1], ["pocketed", 0, "One"]]}, {"events": [["moved", 1], ["contact", 0, 1]]}]})"));
  try {
    Judge(R"({"mode": "PassAndPlay", "shots": [
      {"events": [["moved", 8], ["contact", 0, 8], ["rail", 8], ["rail", 8], ["rail", 8], ["rail", 8]]},
      {"events": [["moved", 8], ["contact", 0, 8], ["pocketed", 8, "One"]]}, {"events": []}]})");
    ADD_FAILURE() << "a shot after the end of the match";
  } catch (const DataError& e) {
    EXPECT_NE(std::string(e.what()).find("after the end of the match"), std::string::npos) << e.what();
  }
}

TEST(Referee, LeavesNoHooksOnTheControllerItUsed) {
  const char* scripts[] = {
      R"({"mode": "Computer", "shots": [{"events": [], "timeout": true}]})",
      R"({"mode": "Computer", "shots": [{"events": [["moved", 1], ["pocketed", 1, "One"], ["rail", 1]]}]})",  // rejected
      R"({"mode": "PassAndPlay", "shots": [{"events": []}]})",
  };
  for (const char* text : scripts) {
    SCOPED_TRACE(text);
    try {
      Judge(text);
    } catch (const DataError&) {
    }
    GameManager& gm = *GameManager::Instance();
    EXPECT_EQ(gm.PassMessage.Count(), 0u);
    EXPECT_EQ(gm.OnGameOver.Count(), 0u);
    EXPECT_EQ(gm.OnTurnEndAction.Count(), 0u);
    EXPECT_FALSE(gm.playerSource.localName || gm.playerSource.opponentName || gm.playerSource.passAndPlayName);
  }
}

// The command itself: JSON on standard input, the verdicts on standard output, exit 2 on bad input.
// output is standard output followed by standard error.
int RunTool(const std::string& input, std::string& output) {
  const test::SimRun r = test::RunSim("referee", input);
  output = r.out + r.err;
  return r.code;
}

TEST(RefereeCommand, PrintsShotsAndRejectsBadInput) {
  std::string out;
  ASSERT_EQ(RunTool(R"({"mode": "Computer", "names": ["Me", "Robo"], "shots": [{"events": [], "timeout": true}]})", out), 0)
      << out;
  const json result = json::parse(out);
  EXPECT_EQ(result["shots"][0]["verdict"]["foul"], "NoCueBallContact");
  EXPECT_EQ(RunTool("{\"mode\": ", out), 2);
  EXPECT_NE(out.find("not valid JSON"), std::string::npos) << out;
  EXPECT_EQ(RunTool(R"({"mode": "Computer", "shots": [{"events": [["moved", 99]]}]})", out), 2);
  EXPECT_NE(out.find("shots[0].events[0][1]"), std::string::npos) << out;
}

}  // namespace
}  // namespace orv
