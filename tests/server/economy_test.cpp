// Currency with its ledger, statistics' combining rules, weekly versions and ranked leaderboards.
#include <ctime>
#include <thread>

#include "Suite.h"

namespace orv::servertest {
namespace {

using nlohmann::json;
using EconomyTest = BackendTest;

// The amount is a json value and not an integer, so tests can send fractions, strings and
// oversized numbers through the same helper.
json change(json amount, const std::string& reason = "test") {
  return {{"code", "CH"}, {"amount", amount}, {"reason", reason}};
}

TEST_P(EconomyTest, CurrencyChangesAreLedgeredAndNeverGoBelowZero) {
  const auto p = login();
  ASSERT_EQ(http().post("/v1/me/currency/add", change(500, "prize"), p.ticket).json,
            json({{"CH", kStartingCoins + 500}}));
  ASSERT_EQ(http().post("/v1/me/currency/subtract", change(200, "entry fee"), p.ticket).json,
            json({{"CH", kStartingCoins + 300}}));
  // The balance is now 2500 + 500 - 200 = 2800, so this asks for 2801, one coin more than there
  // is.
  const auto refused = http().post("/v1/me/currency/subtract", change(kStartingCoins + 301, "too much"), p.ticket);
  EXPECT_EQ(refused.status, 409);
  EXPECT_EQ(refused.json["error"]["code"], "insufficient_funds");
  EXPECT_EQ(http().get("/v1/me/currency", p.ticket).json, json({{"CH", kStartingCoins + 300}}));

  const auto ledger = http().get("/v1/me/currency/ledger", p.ticket).json["entries"];
  ASSERT_EQ(ledger.size(), 3u);  // newest first; the refusal left no row
  EXPECT_EQ(ledger[0]["delta"], -200);
  EXPECT_EQ(ledger[0]["balance"], kStartingCoins + 300);
  EXPECT_EQ(ledger[0]["reason"], "entry fee");
  EXPECT_EQ(ledger[1]["delta"], 500);
  EXPECT_EQ(ledger[1]["reason"], "prize");
  // The account opened with its starting coins, written with the account.
  EXPECT_EQ(ledger[2]["delta"], kStartingCoins);
  EXPECT_EQ(ledger[2]["balance"], kStartingCoins);
  EXPECT_EQ(ledger[2]["reason"], "starting balance");
}

TEST_P(EconomyTest, BadCurrencyRequestsChangeNothing) {
  const auto p = login();
  // Negative, zero, fractional, text and 1e15 amounts, an unknown code, a missing reason, and 2^64
  // - 1, which does not fit a signed 64-bit integer.
  const json bad[] = {change(-5),  change(0),         change(1.5),
                      change("7"), change(1e15),      {{"code", "XX"}, {"amount", 5}, {"reason", "r"}},
                      {{"code", "CH"}, {"amount", 5}},                change(18446744073709551615ull)};
  for (const auto& b : bad) {
    const auto r = http().post("/v1/me/currency/add", b, p.ticket);
    EXPECT_EQ(r.status, 400) << b.dump();
    EXPECT_FALSE(r.json["error"]["field"].is_null()) << b.dump();
  }
  EXPECT_EQ(http().get("/v1/me/currency", p.ticket).json, json({{"CH", kStartingCoins}}));
  EXPECT_EQ(http().get("/v1/me/currency/ledger", p.ticket).json["entries"].size(), 1u);  // the starting balance
}

// The server's setting opens accounts empty here; the operator's title data then changes what new
// accounts get, on the live database, and a value that is no amount is refused.
TEST_P(EconomyTest, TitleDataSetsTheStartingCoinsOfNewAccounts) {
  // Title data applies to the whole server, so changing it on the shared one would alter the
  // starting balance that other tests count on.
  auto inst = freshInstance();
  inst->start({"--login-rate", "0", "--starting-coins", "0"});
  HttpClient client(inst->process->port());
  const auto open = [&] {
    return client.post("/v1/auth/device", {{"deviceId", unique("sc")}, {"create", true}}).json.value("ticket", "");
  };
  const auto empty = open();
  EXPECT_EQ(client.get("/v1/me/currency", empty).json, json({{"CH", 0}}));
  // Opening with 0 coins writes no ledger row, unlike the opening with kStartingCoins in the tests
  // above.
  EXPECT_TRUE(client.get("/v1/me/currency/ledger", empty).json["entries"].empty());

  std::string out;
  // A negative number, a word, trailing letters, a fraction and a value past the accepted range
  // are refused; the exit status shows it, since admin() runs a separate process.
  for (const char* bad : {"-1", "abc", "2000000001", "12x", "1.5"})
    EXPECT_NE(inst->admin({"title-data", "set", "StartingCoins", bad, "--visibility", "secret"}, out), 0) << bad;
  ASSERT_EQ(inst->admin({"title-data", "set", "StartingCoins", "700", "--visibility", "secret"}, out), 0) << out;
  const auto seven = open();
  EXPECT_EQ(client.get("/v1/me/currency", seven).json, json({{"CH", 700}}));
  const auto ledger = client.get("/v1/me/currency/ledger", seven).json["entries"];
  ASSERT_EQ(ledger.size(), 1u);
  EXPECT_EQ(ledger[0]["delta"], 700);
  EXPECT_EQ(ledger[0]["reason"], "starting balance");
  EXPECT_EQ(client.get("/v1/me/currency", empty).json, json({{"CH", 0}})) << "an existing account keeps its balance";
}

TEST_P(EconomyTest, ConcurrentSubtractionsNeverOverdraw) {
  const auto p = login();  // opens with kStartingCoins: room for exactly 10 subtractions
  std::atomic<int> ok{0}, refused{0};
  std::vector<std::thread> threads;
  // Sixteen threads each take 2500 / 10 = 250; ten of them use up the 2500 and six must be
  // refused. A balance check and a write that are not one step could let more through.
  for (int i = 0; i < 16; ++i) {
    threads.emplace_back([&] {
      const auto r = http().post("/v1/me/currency/subtract", change(kStartingCoins / 10), p.ticket);
      (r.status == 200 ? ok : refused)++;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(ok, 10);
  EXPECT_EQ(refused, 6);
  EXPECT_EQ(http().get("/v1/me/currency", p.ticket).json["CH"], 0);
  // Ten subtractions and the opening entry make 11; refused requests leave no row.
  EXPECT_EQ(http().get("/v1/me/currency/ledger", p.ticket).json["entries"].size(), 11u);
}

TEST_P(EconomyTest, StatisticsKeepTheLastXpAndLevelAndSumTheRest) {
  const auto p = login();
  const auto post = [&](json updates) { return http().post("/v1/me/statistics", {{"updates", updates}}, p.ticket); };
  ASSERT_EQ(post({{{"name", "XP"}, {"value", 40}}, {{"name", "Level"}, {"value", 3}}, {{"name", "OverallGamesWon"}, {"value", 1}}})
                .status,
            200);
  // XP drops from 40 to 15 because the last value is kept, while the two wins in one batch are
  // added to the stored one: 1 + 1 + 1 = 3.
  ASSERT_EQ(post({{{"name", "XP"}, {"value", 15}}, {{"name", "OverallGamesWon"}, {"value", 1}},
                  {{"name", "OverallGamesWon"}, {"value", 1}}})
                .status,
            200);
  // A sum saturates at the 32-bit limit instead of wrapping.
  ASSERT_EQ(post({{{"name", "Big"}, {"value", 2147483647}}, {{"name", "Big"}, {"value", 5}}}).status, 200);
  std::map<std::string, std::int64_t> got;
  // The reply is held in a variable because the loop refers into it; looping directly over a
  // member of a temporary reply could leave that reference dangling.
  const auto stats = http().get("/v1/me/statistics", p.ticket);
  for (const auto& s : stats.json["statistics"]) got[s["name"]] = s["value"];
  EXPECT_EQ(got["XP"], 15);
  EXPECT_EQ(got["Level"], 3);
  EXPECT_EQ(got["OverallGamesWon"], 3);
  EXPECT_EQ(got["Big"], 2147483647);

  // 2147483648 is one above the largest signed 32-bit value and is refused as input, whereas a sum
  // that passes the limit saturates. The others are a fraction, a name with a space, a missing
  // name, an empty list and a value that is no list.
  for (const auto& bad : {json{{{"name", "XP"}, {"value", 2147483648ll}}}, json{{{"name", "XP"}, {"value", 1.5}}},
                          json{{{"name", "no spaces"}, {"value", 1}}}, json{{{"value", 1}}}, json::array(), json("x")}) {
    const auto r = post(bad);
    EXPECT_EQ(r.status, 400) << bad.dump();
  }
  EXPECT_EQ(http().get("/v1/me/statistics", p.ticket).json["statistics"].size(), 4u);
}

TEST_P(EconomyTest, LeaderboardsRankTiesTogetherAndPage) {
  const auto stat = unique("Trophies");
  std::vector<Player> players;
  for (int v : {50, 30, 50, 10, 70}) {
    players.push_back(login());
    ASSERT_EQ(http().post("/v1/me/statistics", {{"updates", {{{"name", stat}, {"value", v}}}}}, players.back().ticket).status,
              200);
  }
  const auto& viewer = players[0];
  const auto board = http().get("/v1/leaderboards/" + stat + "?count=10", viewer.ticket);
  ASSERT_EQ(board.status, 200) << board.body;
  EXPECT_EQ(board.json["version"], 0);
  EXPECT_TRUE(board.json["nextReset"].is_null());  // not a weekly statistic
  std::vector<std::pair<int, int>> ranks;
  for (const auto& e : board.json["entries"]) ranks.emplace_back(e["position"], e["value"]);
  // Positions start at 0 and equal values share one: both 50s are at 1, and the 30 is then at 3,
  // since three players stand above it.
  EXPECT_EQ(ranks, (std::vector<std::pair<int, int>>{{0, 70}, {1, 50}, {1, 50}, {3, 30}, {4, 10}}));
  EXPECT_EQ(board.json["entries"][0]["playerId"], players[4].id);
  EXPECT_TRUE(board.json["entries"][0]["displayName"].get<std::string>().rfind("Guest", 0) == 0);

  // start counts rows, not positions: rows 2 and 3 of 70, 50, 50, 30, 10 are the second 50 and the
  // 30.
  const auto page = http().get("/v1/leaderboards/" + stat + "?start=2&count=2", viewer.ticket).json["entries"];
  ASSERT_EQ(page.size(), 2u);
  EXPECT_EQ(page[0]["position"], 1);  // the second of the tied pair keeps the shared position
  EXPECT_EQ(page[1]["position"], 3);

  // Player 1 has 30, so a window of three holds 50, 30 and 10 with the viewer in the middle.
  const auto around = http().get("/v1/leaderboards/" + stat + "/around-me?count=3", players[1].ticket).json["entries"];
  ASSERT_EQ(around.size(), 3u);
  EXPECT_EQ(around[1]["playerId"], players[1].id);
  EXPECT_EQ(around[1]["position"], 3);
  EXPECT_TRUE(http().get("/v1/leaderboards/" + stat + "/around-me", login().ticket).json["entries"].empty());

  // Counts of 0 and 101 lie outside the accepted range, and start has to be a number.
  EXPECT_EQ(http().get("/v1/leaderboards/" + stat + "?count=0", viewer.ticket).status, 400);
  EXPECT_EQ(http().get("/v1/leaderboards/" + stat + "?start=x", viewer.ticket).status, 400);
  EXPECT_EQ(http().get("/v1/leaderboards/" + stat + "?count=101", viewer.ticket).status, 400);
}

// The server's clock is put an hour before a Monday 00:00 UTC, then an hour after it.
TEST_P(EconomyTest, CoinsWonStatisticsStartANewVersionEachWeek) {
  const std::int64_t realNow = std::time(nullptr);
  // 1 January 1970 was a Thursday, so the first Monday began four days later; weeks are counted
  // from there.
  const std::int64_t firstMonday = 4 * 86400, week = 7 * 86400;
  // The division drops the part of the current week already gone. With now 10 days after
  // firstMonday it gives 1, so the boundary is firstMonday + 6 weeks and the version before it is
  // 6 - 1 = 5. The boundary lies more than four weeks ahead, so both clock offsets are positive.
  const std::int64_t boundary = firstMonday + ((realNow - firstMonday) / week + 5) * week;  // a Monday ahead
  const std::int64_t version = (boundary - firstMonday) / week - 1;                      // the week before it
  auto inst = freshInstance();
  // realNow is read once, and the hour on either side of the boundary absorbs the time the test
  // itself takes.
  inst->start({"--clock-offset", std::to_string(boundary - 3600 - realNow)});
  std::string ticket;
  {
    HttpClient c(inst->process->port());
    ticket = c.post("/v1/auth/device", {{"deviceId", "w"}, {"create", true}}).json["ticket"];
    ASSERT_EQ(c.post("/v1/me/statistics",
                     {{"updates", {{{"name", "CoinsWon"}, {"value", 100}}, {{"name", "INCoinsWon"}, {"value", 100}},
                                   {{"name", "OverallGamesWon"}, {"value", 1}}}}},
                     ticket)
                  .status,
              200);
    const auto board = c.get("/v1/leaderboards/CoinsWon", ticket).json;
    EXPECT_EQ(board["version"], version);
  }
  // Same data on a moved clock: start() ends the first server and opens its folder and database
  // again, about two hours later by the server's time.
  inst->start({"--clock-offset", std::to_string(boundary + 3600 - realNow)});
  HttpClient c(inst->process->port());
  ASSERT_EQ(c.post("/v1/me/statistics",
                   {{"updates", {{{"name", "CoinsWon"}, {"value", 7}}, {{"name", "OverallGamesWon"}, {"value", 1}}}}},
                   ticket)
                .status,
            200);
  const auto versions = c.get("/v1/statistics/CoinsWon/versions", ticket).json["versions"];
  ASSERT_EQ(versions.size(), 2u);
  EXPECT_EQ(versions[0]["version"], version);
  EXPECT_EQ(versions[1]["version"], version + 1);

  const auto current = c.get("/v1/leaderboards/CoinsWon", ticket).json;
  EXPECT_EQ(current["version"], version + 1);
  EXPECT_EQ(current["entries"][0]["value"], 7);
  // A closed week can still be read by its version, and the 7 posted later was not added to its
  // 100.
  const auto lastWeek = c.get("/v1/leaderboards/CoinsWon?version=" + std::to_string(version), ticket).json;
  EXPECT_EQ(lastWeek["entries"][0]["value"], 100);
  // The whole family shares the clock: the country board's new week is still empty.
  EXPECT_TRUE(c.get("/v1/leaderboards/INCoinsWon", ticket).json["entries"].empty());
  const auto reset = c.get("/v1/leaderboards/CoinsWon", ticket).json["nextReset"].get<std::string>();
  std::tm tm{};
  // The next reset is the Monday after the boundary, formatted in UTC to match the server's text.
  const std::time_t next = boundary + week;
  gmtime_r(&next, &tm);
  char expected[32];
  std::strftime(expected, sizeof expected, "%Y-%m-%dT%H:%M:%SZ", &tm);
  EXPECT_EQ(reset, expected);
  // Statistics outside the family never reset.
  std::int64_t won = 0;
  const auto stats = c.get("/v1/me/statistics", ticket);
  for (const auto& s : stats.json["statistics"])
    if (s["name"] == "OverallGamesWon") won = s["value"];
  // One win before the boundary and one after it add up to 2.
  EXPECT_EQ(won, 2);
}

INSTANTIATE_TEST_SUITE_P(Engines, EconomyTest, ::testing::Values("sqlite", "postgres"));

}  // namespace
}  // namespace orv::servertest
