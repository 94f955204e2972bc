// The server's referee of one match, fed events as a room relays them: strokes from the agreed
// table, the turn it enforces, bad payloads, forfeits. In-process; the network side is covered by
// the server suites that play whole matches.
#include <gtest/gtest.h>

#include <functional>

#include <nlohmann/json.hpp>

#include "game/online/MatchCodec.h"
#include "game/online/MultiplayerEventCodes.h"
#include "game/table/TableLayout.h"
#include "realtime/MatchReferee.h"
#include "realtime/ShippedTables.h"

namespace orv::realtime {
namespace {

using nlohmann::json;
using C = MultiplayerEventCodes;

std::string Content(const EventPayload& p) {
  const auto bytes = EncodeEventContent(p);
  return {bytes.begin(), bytes.end()};
}

// A soft break from the rack's cue-ball spot, straight up the table.
std::string Break() {
  CueHitInfo hit;
  hit.cueBallPosition = TableLayout::Default().rack[0];
  hit.velocity = {0.0f, 0.0f, 2.0f};
  hit.maxPull = 3.5f;
  hit.maxSpin = 1.0f;
  return Content(hit);
}

// One followed match with its two players seated in the order "ann", "bo".
struct Match {
  MatchReferee ref{"m1", "#room", 1, 1000};
  void Seat() {
    ref.seated("ann");
    ref.seated("bo");
  }
  void Send(const std::string& who, C code, const std::string& content = {}) {
    ref.event(who, static_cast<std::uint8_t>(code), content);
  }
  json Flags() const { return json::parse(ref.record(2000).flags); }
  json Shots() const { return json::parse(ref.record(2000).shots); }
};

class MatchRefereeTest : public ::testing::Test, protected Match {
 protected:
  static void SetUpTestSuite() { InstallShippedTables(ORVANEL_DATA_SOURCE_DIR); }
};

TEST_F(MatchRefereeTest, AShotIsReplayedFromTheRackAndTheAgreedTableCarriesOn) {
  Seat();
  Send("ann", C::AssignPlayerTwo);
  Send("ann", C::CueHit, Break());
  auto shots = Shots();
  ASSERT_EQ(shots.size(), 1u);
  ASSERT_TRUE(shots[0].contains("server"));
  // The watcher reports a table; the server's own differs from it only if the watcher lies.
  Send("bo", C::SimulationComplete, Content(GameState{}));
  Send("ann", C::VARProceed);
  shots = Shots();
  EXPECT_EQ(shots[0]["verdict"], "proceed");
  EXPECT_EQ(shots[0]["agreed"], false);
  ASSERT_EQ(Flags().size(), 1u);
  EXPECT_EQ(Flags()[0], "shot 1: the watcher's table differs from the server's re-simulation");
  EXPECT_EQ(ref.record(2000).players, json({"ann", "bo"}).dump());
}

TEST_F(MatchRefereeTest, BadEventsAreFlaggedAndChangeNothingElse) {
  Send("ann", C::CueHit, Break());  // before the match
  Seat();
  Send("ann", C::AssignPlayerTwo);
  Send("bo", C::CueHit, Break());  // PlayerOne breaks
  Send("bo", C::SimulationComplete, "\x4d\x00\x05xx");  // truncated table
  Send("ann", C::VARDenial, "garbage");
  Send("ann", C::CueHit, "not a stroke");
  const auto flags = Flags();
  ASSERT_EQ(flags.size(), 5u) << flags;
  EXPECT_EQ(flags[0], "a stroke before the match started");
  EXPECT_EQ(flags[1], "shot 1: a stroke by bo, who is not on turn");
  EXPECT_EQ(flags[2], "shot 1: the watcher's table cannot be read");
  EXPECT_EQ(flags[3], "shot 1: the shooter's table cannot be read");
  EXPECT_NE(flags[4].get<std::string>().find("the stroke cannot be replayed"), std::string::npos);
  EXPECT_FALSE(ref.decided());
}

TEST_F(MatchRefereeTest, ForfeitsNameTheWinner) {
  struct Case {
    const char* name;
    std::function<void(Match&)> play;
    const char* winner;
    const char* ending;
  } cases[] = {
      {"quit", [](Match& t) { t.Send("bo", C::OpponentSuicide); }, "ann", "quit"},
      {"left", [](Match& t) { t.ref.gone("ann"); }, "bo", "left"},
      {"outwaited", [](Match& t) { t.ref.away("ann"); t.ref.gone("bo"); }, "bo", "opponent away"},
      {"back in time", [](Match& t) { t.ref.away("ann"); t.ref.back("ann"); t.ref.gone("bo"); }, "ann", "left"},
      {"both away", [](Match& t) { t.ref.away("ann"); t.ref.away("bo"); t.ref.gone("bo"); }, "ann", "left"},
  };
  for (const auto& c : cases) {
    Match t;
    t.Seat();
    t.Send("ann", C::AssignPlayerTwo);
    c.play(t);
    const auto r = t.ref.record(2000);
    EXPECT_EQ(r.winner, c.winner) << c.name;
    EXPECT_EQ(r.ending, c.ending) << c.name;
    EXPECT_EQ(r.state, "finished") << c.name;
  }
}

TEST_F(MatchRefereeTest, TheDigestIsOfTheTablesWireBytes) {
  EXPECT_EQ(MatchReferee::Digest(GameState{}), MatchReferee::Digest(GameState{}));
  GameState moved;
  moved.ballIds = {0};
  moved.ballPositions = {{0.1f, 0.0f, 0.2f}};
  moved.ballRotation = {{}};
  EXPECT_NE(MatchReferee::Digest(moved), MatchReferee::Digest(GameState{}));
  EXPECT_EQ(MatchReferee::Digest(GameState{}).size(), 16u);
}

}  // namespace
}  // namespace orv::realtime
