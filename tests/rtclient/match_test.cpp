// Two headless games, each started on its own data folder and logged in through the real
// backend, play whole online matches through the real realtime service.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "RealtimeServer.h"
#include "game/economy/RoomFees.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/net/CurlHttpClient.h"
#include "host/net/GameLogin.h"
#include "host/net/HttpBackendClient.h"
#include "host/net/NetOnlineMatch.h"

namespace orv::rtclienttest {
namespace {

// The server and both logins serve all tests of the suite, so coins and match records carry over
// from one test to the next. Compare balances with a reading taken in the same test, not with
// fixed amounts.
class NetMatchFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallOpenSslCrypto();
    server_ = new RealtimeServer();
    for (const char* name : {"Ann", "Bo"}) {
      dirs_.push_back(TempDir());
      std::string why;
      auto login = LoginGameFolder(server_->HttpUrl(), dirs_.back(), ORVANEL_DATA_SOURCE_DIR, name, why);
      ASSERT_TRUE(login) << why;
      logins_.push_back(*login);
    }
  }
  static void TearDownTestSuite() {
    // The server goes first; its destructor removes its own data folder, while the game folders in
    // dirs_ are left to the loop below.
    delete server_;
    server_ = nullptr;
    for (const auto& d : dirs_) std::filesystem::remove_all(d);
  }
  // An empty faults string plays undisturbed. Text that does not parse fails the test, yet the
  // match is still played, without faults.
  OnlineMatchResult Play(uint64_t seed, const std::string& faults) {
    std::string why;
    const auto f = OnlineFaults::Parse(faults, why);
    EXPECT_TRUE(f) << why;
    return PlayOnlineMatch(server_->RealtimeUrl(), logins_[0], logins_[1], seed, f.value_or(OnlineFaults{}));
  }
  // Denials and rejoins are left to the callers, since some injected faults are meant to cause
  // them even in a match that ends well. An empty loss means that nobody forfeited.
  static void ExpectWholeMatch(const OnlineMatchResult& r) {
    EXPECT_TRUE(r.finished);
    EXPECT_TRUE(r.winnersAgreed);
    EXPECT_TRUE(r.tablesAgreed);
    EXPECT_GE(r.turns, 2);
    EXPECT_EQ(r.loss, "");
  }

  static RealtimeServer* server_;
  static std::vector<std::string> dirs_;
  static std::vector<OnlineSeatLogin> logins_;
};

RealtimeServer* NetMatchFixture::server_ = nullptr;
std::vector<std::string> NetMatchFixture::dirs_;
std::vector<OnlineSeatLogin> NetMatchFixture::logins_;

TEST_F(NetMatchFixture, LoginsAreDistinctBackendPlayers) {
  ASSERT_EQ(logins_.size(), 2u);
  EXPECT_NE(logins_[0].playerId, logins_[1].playerId);
  EXPECT_FALSE(logins_[0].playerId.empty());
  EXPECT_NE(logins_[0].ticket, logins_[1].ticket);
}

// The undisturbed case: with no faults, both counters that the fault tests expect to rise have to
// stay at 0.
TEST_F(NetMatchFixture, TwoGamesPlayAWholeMatchAndAgree) {
  const auto r = Play(1, "");
  ExpectWholeMatch(r);
  EXPECT_EQ(r.denials, 0);
  EXPECT_EQ(r.rejoins, 0);
}

// The game's own backend client claims the prize against the server's record of the match: the
// loser and a claim above fee x PrizeFactor (room 1: 100 x 2) are refused, the winner is paid once.
TEST_F(NetMatchFixture, OnlyTheRecordedWinnerIsPaidTheMatchPrize) {
  const auto r = Play(4, "");
  ExpectWholeMatch(r);
  ASSERT_FALSE(r.matchId.empty());
  EXPECT_EQ(PrizeMatchId(), r.matchId);  // what the game's results page would claim against
  // The match result gives the winner by name but the server's record by player id, so the name
  // picks the login and the login's id is checked against the record.
  const bool annWon = r.winner == logins_[0].name;
  const OnlineSeatLogin& winner = annWon ? logins_[0] : logins_[1];
  const OnlineSeatLogin& loser = annWon ? logins_[1] : logins_[0];
  nlohmann::json record = nlohmann::json::object();
  // The record may reach "finished" later than the games do, so it is asked for up to 100 times,
  // 20 ms apart, about 2 s in all. A failed request becomes an empty object, which reads as not
  // finished and leads to another try.
  for (int i = 0; i < 100 && record.value("state", "") != "finished"; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    const auto text = BackendMatchRecord(server_->HttpUrl(), winner.ticket, r.matchId);
    record = text ? nlohmann::json::parse(*text) : nlohmann::json::object();
  }
  ASSERT_EQ(record["winner"], winner.playerId) << record;

  CurlHttpClient http;
  // Each claim gets a new backend client with the claimant's ticket. It waits about 4 s (2000
  // rounds of 2 ms) for the callback, and without an answer returns a default result.
  const auto claim = [&](const OnlineSeatLogin& who, int32_t amount) {
    HttpBackendClient backend(http, server_->HttpUrl());
    backend.UseTicket(who.ticket);
    std::optional<BackendResult<int64_t>> got;
    backend.AddMatchPrize(r.matchId, "CH", amount, "prize", [&](const BackendResult<int64_t>& res) { got = res; });
    for (int i = 0; i < 2000 && !got; ++i) {
      http.DrainCompletions();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return got.value_or(BackendResult<int64_t>{});
  };
  // Read before any claim, so the exact sum checked after the payment also shows that the two
  // refused claims moved no coins.
  const auto before = BackendCoins(server_->HttpUrl(), winner.ticket).value_or(-1);
  // 200 is within the limit, so this refusal can only be about who is asking. The winner's 201 is
  // then one coin too many.
  const auto byLoser = claim(loser, 200);
  ASSERT_TRUE(byLoser.error);
  EXPECT_EQ(byLoser.error->code, "not_winner");
  const auto tooMuch = claim(winner, 201);
  ASSERT_TRUE(tooMuch.error);
  EXPECT_EQ(tooMuch.error->code, "prize_too_large");
  const auto paid = claim(winner, 200);
  ASSERT_TRUE(paid.ok()) << (paid.error ? paid.error->Report() : "");
  // The value returned is the new balance, not the amount paid: 500 coins before would give 700.
  EXPECT_EQ(paid.value, before + 200);
  // The same valid claim again, to show that one match pays once.
  const auto again = claim(winner, 200);
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->code, "prize_paid");
}

// Exactly one rejoin is expected, so a watcher that never lost its link fails here just as one
// that dropped twice would.
TEST_F(NetMatchFixture, AWatcherCutOffMidReplayRejoinsAndTheMatchCompletes) {
  const auto r = Play(2, "drop-watcher-after-cuehit");
  ExpectWholeMatch(r);
  EXPECT_EQ(r.rejoins, 1);
}

// The number of denials is left open; what counts is that the lie was noticed and the match still
// ended in agreement.
TEST_F(NetMatchFixture, ALyingWatcherIsDeniedAndBothTablesStillAgree) {
  const auto r = Play(3, "lie-table");
  ExpectWholeMatch(r);
  EXPECT_GT(r.denials, 0);
}

// The match ends by forfeit here, so ExpectWholeMatch does not fit: it wants an empty loss and
// agreeing tables.
TEST_F(NetMatchFixture, AShooterAwayPastTheLimitLosesTheMatch) {
  const auto r = Play(4, "drop-shooter:30");
  EXPECT_TRUE(r.finished);
  EXPECT_TRUE(r.winnersAgreed);
  // rfind with position 0 tests for a prefix, so the words after "quit: " may vary.
  EXPECT_EQ(r.loss.rfind("quit: ", 0), 0u) << r.loss;
}

// A plain TEST, as parsing needs neither server nor logins. The first input combines all four
// faults in one comma-separated list.
TEST(OnlineFaultsParse, NamesAndBadInput) {
  std::string why;
  const auto f = OnlineFaults::Parse("drop-watcher-after-cuehit,drop-shooter:2.5,drop-both,lie-table", why);
  ASSERT_TRUE(f) << why;
  EXPECT_TRUE(f->dropWatcherAfterCueHit && f->dropBoth && f->lieTable);
  EXPECT_DOUBLE_EQ(f->dropShooterSeconds, 2.5);
  // In turn: no number, not a number, a negative one, text after the number, and an unknown name.
  for (const char* bad : {"drop-shooter:", "drop-shooter:x", "drop-shooter:-1", "drop-shooter:5s", "bogus"}) {
    EXPECT_FALSE(OnlineFaults::Parse(bad, why)) << bad;
    EXPECT_FALSE(why.empty());
  }
}

}  // namespace
}  // namespace orv::rtclienttest
