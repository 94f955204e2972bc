// Prizes tied to a recorded match: only its winner, within the room's fee x PrizeFactor, once.
// The record is written straight into the server's database, as the realtime service writes it.
#include "Suite.h"
#include "storage/OpenStore.h"
#include "storage/SqlStore.h"

namespace orv::servertest {
namespace {

using nlohmann::json;
using MatchPrizeTest = BackendTest;

// Room 1 of the shipped catalogue: fee 100, PrizeFactor 2. Room 6 is the full-bid room (10,000).
std::string record(const Instance& inst, const std::string& id, std::int64_t roomId, const Player& winner,
                   const Player& loser, bool decided = true) {
  // The store is opened on inst.db, the database of the instance under test, and closed on return.
  // The running server did not write this row, so it has to find it in the database when a prize
  // is claimed.
  server::SqlStore store(server::openDatabase(inst.db));
  server::MatchRecord r;
  r.id = id;
  r.room = "room-" + id;
  r.roomId = roomId;
  r.players = json{winner.id, loser.id}.dump();
  // Winner, state and ending switch together on `decided`, so an undecided record is consistent:
  // still playing, with no player's id as winner.
  r.winner = decided ? winner.id : "";
  r.state = decided ? "finished" : "playing";
  r.ending = decided ? "table" : "";
  r.createdAt = std::time(nullptr) - 5;
  r.updatedAt = r.createdAt;
  r.revision = 1;
  store.putMatchRecord(r);
  return id;
}

// The reason sent here is a plain "prize". The first test finds "prize of match " plus the id in
// the ledger, so the server words the entry itself when a matchId is given.
json prize(std::int64_t amount, const std::string& match) {
  return {{"code", "CH"}, {"amount", amount}, {"reason", "prize"}, {"matchId", match}};
}

TEST_P(MatchPrizeTest, OnlyTheWinnerIsPaidOnceWithinFeeTimesPrizeFactor) {
  const auto winner = login("w"), loser = login("l");
  const auto id = record(*shared_, unique("m"), 1, winner, loser);
  // Both accounts are new and hold the same coins, so the loser's balance, read before any
  // payment, serves as the starting figure for both.
  const std::int64_t start = http().get("/v1/me/currency", loser.ticket).json["CH"];  // a new account's coins
  // The rows run in order against one record. The limit is 100 x 2 = 200, so 201 is one too many,
  // and that refusal must leave the prize unclaimed or the third row would fail. The fourth
  // repeats the third to meet the once-only rule.
  struct Case {
    const Player& who;
    std::int64_t amount;
    int status;
    const char* code;
  } cases[] = {
      {loser, 200, 403, "not_winner"},
      {winner, 201, 400, "prize_too_large"},
      {winner, 200, 200, nullptr},
      {winner, 200, 409, "prize_paid"},  // once
  };
  for (const auto& c : cases) {
    const auto r = http().post("/v1/me/currency/add", prize(c.amount, id), c.who.ticket);
    EXPECT_EQ(r.status, c.status) << c.amount << " " << r.body;
    // A null code marks the row that succeeds, whose answer has no error to compare.
    if (c.code) {
      EXPECT_EQ(r.json["error"]["code"], c.code) << r.body;
    }
  }
  EXPECT_EQ(http().get("/v1/me/currency", winner.ticket).json["CH"], start + 200);
  EXPECT_EQ(http().get("/v1/me/currency", loser.ticket).json["CH"], start);
  // The reply is kept in a named variable because `ledger` is a reference into its JSON. Taken
  // from a temporary reply, it would dangle after this statement.
  const auto ledgerReply = http().get("/v1/me/currency/ledger", winner.ticket);
  const auto& ledger = ledgerReply.json["entries"];
  // The starting balance and the one prize.
  ASSERT_EQ(ledger.size(), 2u);
  EXPECT_EQ(std::count_if(ledger.begin(), ledger.end(), [&](const json& e) { return e["reason"] == "prize of match " + id; }), 1);

  // No match, no winner yet, a subtraction naming a match: refused, nothing changes.
  const auto undecided = record(*shared_, unique("m"), 1, winner, loser, false);
  // The claims come from the player who would otherwise be entitled, so each refusal is due to the
  // match id or the route and not to the caller.
  EXPECT_EQ(http().post("/v1/me/currency/add", prize(10, "nope"), winner.ticket).status, 404);
  EXPECT_EQ(http().post("/v1/me/currency/add", prize(10, undecided), winner.ticket).json["error"]["code"],
            "match_undecided");
  EXPECT_EQ(http().post("/v1/me/currency/subtract", prize(10, id), winner.ticket).status, 400);
  EXPECT_EQ(http().get("/v1/me/currency", winner.ticket).json["CH"], start + 200);
}

// Statistics that carry a matchId meet the same three checks as a currency prize: the caller must
// be the winner, the value must fit the limit of 200, and it counts once.
TEST_P(MatchPrizeTest, CoinsWonMarkedWithAMatchCountsOnlyForItsWinner) {
  const auto winner = login("w"), loser = login("l");
  const auto id = record(*shared_, unique("m"), 1, winner, loser);
  // One post carries three updates. The value goes into both coin statistics, so they are within
  // the limit or beyond it together, while OverallGamesWon is valid in itself and shows whether a
  // refused post is dropped whole.
  const auto coinsWon = [&](const Player& p, int value) {
    return http().post("/v1/me/statistics",
                       {{"matchId", id},
                        {"updates", {{{"name", "CoinsWon"}, {"value", value}}, {{"name", "INCoinsWon"}, {"value", value}},
                                     {{"name", "OverallGamesWon"}, {"value", 1}}}}},
                       p.ticket);
  };
  EXPECT_EQ(coinsWon(loser, 200).status, 403);
  EXPECT_EQ(coinsWon(winner, 5000).json["error"]["code"], "prize_too_large");
  const auto paid = coinsWon(winner, 200);
  EXPECT_EQ(paid.status, 200) << paid.body;
  EXPECT_EQ(paid.json["updated"], 3) << paid.body;
  EXPECT_EQ(coinsWon(winner, 200).json["error"]["code"], "prize_paid");
  // Indexing the map with a name the server did not return yields 0, so a missing statistic fails
  // the comparisons below instead of throwing.
  std::map<std::string, std::int64_t> got;
  const auto stats = http().get("/v1/me/statistics", winner.ticket);
  for (const auto& s : stats.json["statistics"]) got[s["name"]] = s["value"];
  EXPECT_EQ(got["CoinsWon"], 200);
  EXPECT_EQ(got["OverallGamesWon"], 1);
  // Even OverallGamesWon is absent for the loser, so the 403 stopped the whole post and not just
  // its coin values.
  EXPECT_TRUE(http().get("/v1/me/statistics", loser.ticket).json["statistics"].empty());
}

// The player pays 25,000 in a room listed at 10,000, and the limit becomes 2 x 25,000 = 50,000,
// not 20,000. The balance goes start + 25,000 - 25,000 + 50,000 = start + 50,000.
TEST_P(MatchPrizeTest, AFullBidPrizeFollowsTheFeeThePlayerPaid) {
  const auto winner = login("w"), loser = login("l");
  const std::int64_t start = http().get("/v1/me/currency", winner.ticket).json["CH"];  // a new account's coins
  // Granted first so that the fee can be paid whatever the starting balance is.
  ASSERT_EQ(http().post("/v1/me/currency/add", {{"code", "CH"}, {"amount", 25000}, {"reason", "r"}}, winner.ticket).status, 200);
  const auto id = record(*shared_, unique("m"), 6, winner, loser);
  ASSERT_EQ(http().post("/v1/me/currency/subtract", {{"code", "CH"}, {"amount", 25000}, {"reason", "fee"}}, winner.ticket).status,
            200);
  EXPECT_EQ(http().post("/v1/me/currency/add", prize(50001, id), winner.ticket).json["error"]["code"], "prize_too_large");
  EXPECT_EQ(http().post("/v1/me/currency/add", prize(50000, id), winner.ticket).json, json({{"CH", start + 50000}}));
}

TEST_P(MatchPrizeTest, AMatchRecordIsReadByItsPlayersAndTheOperator) {
  const auto winner = login("w"), loser = login("l"), outsider = login("o");
  const auto id = record(*shared_, unique("m"), 1, winner, loser);
  // The loser asks, so having played is enough to read the record.
  const auto r = http().get("/v1/matches/" + id, loser.ticket);
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json["winner"], winner.id);
  EXPECT_EQ(r.json["players"], json({winner.id, loser.id}));
  // An outsider gets 403 for a match that exists and 404 for one that does not.
  EXPECT_EQ(http().get("/v1/matches/" + id, outsider.ticket).status, 403);
  EXPECT_EQ(http().get("/v1/matches/none", outsider.ticket).status, 404);
  std::string out;
  ASSERT_EQ(shared_->admin({"match", id}, out), 0) << out;
  EXPECT_EQ(json::parse(out)["matchId"], id);
  EXPECT_NE(shared_->admin({"match", "none"}, out), 0);
}

INSTANTIATE_TEST_SUITE_P(Engines, MatchPrizeTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::servertest
