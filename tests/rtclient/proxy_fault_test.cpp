// Faults of the network itself: each game reaches the real realtime service through a loopback
// TCP proxy the test cuts or takes down at chosen points of a match. The games run on the match's
// loop clock, so 25 seconds of absence take a moment; the server's own record of each match is
// checked against what the games showed.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include <nlohmann/json.hpp>

#include "RealtimeServer.h"
#include "TcpProxy.h"
#include "game/shot/TableWorld.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/OnlineDevice.h"
#include "host/net/GameLogin.h"
#include "host/net/NetOnlineMatch.h"

namespace orv::rtclienttest {
namespace {

using nlohmann::json;

// The server, both logins and their folders are static, made once and shared by the whole suite.
// The two proxies are ordinary members, so every test starts with fresh ones and a proxy left down
// by one test cannot affect the next.
class ProxyFaultTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallOpenSslCrypto();
    server_ = new RealtimeServer();
    for (const char* name : {"Ann", "Bo"}) {
      // The folder is listed before the login is tried, so TearDownTestSuite removes it even when
      // the assertion below leaves this function early.
      dirs_.push_back(TempDir());
      std::string why;
      auto login = LoginGameFolder(server_->HttpUrl(), dirs_.back(), ORVANEL_DATA_SOURCE_DIR, name, why);
      ASSERT_TRUE(login) << why;
      logins_.push_back(*login);
    }
  }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
    for (const auto& d : dirs_) std::filesystem::remove_all(d);
    dirs_.clear();
    logins_.clear();
  }

  // Ann's game plays through proxyA, Bo's through proxyB.
  OnlineMatchResult Play(uint64_t seed, OnlineMatchControl control) {
    // control is this function's own copy, so the caller's object keeps its URLs. Both games get a
    // proxy's address, because a game that reached the server directly would not notice Cut or
    // SetDown.
    control.realtimeUrlA = proxyA.Url();
    control.realtimeUrlB = proxyB.Url();
    return PlayOnlineMatch(server_->RealtimeUrl(), logins_[0], logins_[1], seed, OnlineFaults{}, 600.0, control);
  }
  TcpProxy& ProxyOf(OnlineDevice& d) { return d.Name() == "Ann" ? proxyA : proxyB; }
  static const OnlineSeatLogin& LoginOf(const std::string& name) { return name == "Ann" ? logins_[0] : logins_[1]; }
  // True once both games have a world and at least two turn tables. Shooter reads
  // turnTables.back(), so the callbacks ask this first.
  static bool Playing(OnlineDevice& a, OnlineDevice& b) {
    return a.World() && b.World() && a.turnTables.size() >= 2 && b.turnTables.size() >= 2;
  }
  // Compares Ann's or Bo's seat as device a holds it with the last turn table of that same device,
  // so only one game's view of the turn is used. Needs a non-empty turnTables.
  static OnlineDevice& Shooter(OnlineDevice& a, OnlineDevice& b) { return a.Me() == a.turnTables.back().onTurn ? a : b; }

  // The server's record once it has the match's end (it follows the match on threads of its own).
  static json Record(const std::string& matchId) {
    // Asks up to 150 times with a 20 ms sleep before each request, so it waits about 3 seconds
    // plus the requests. If the match never reads as finished, the last answer, or an empty object
    // when there was none, is returned and the caller's expectations fail on it.
    json record = json::object();
    for (int i = 0; i < 150 && record.value("state", "") != "finished"; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      const auto text = BackendMatchRecord(server_->HttpUrl(), logins_[0].ticket, matchId);
      record = text ? json::parse(*text) : json::object();
    }
    return record;
  }
  // The ASSERT here ends only this helper, not the calling test. LoginOf takes any name but Ann as
  // Bo, so the callers check finished and winnersAgreed first.
  static void ExpectCleanRecord(const OnlineMatchResult& r) {
    ASSERT_FALSE(r.matchId.empty());
    const auto record = Record(r.matchId);
    EXPECT_EQ(record["state"], "finished") << record;
    EXPECT_EQ(record["flags"], json::array()) << record;
    EXPECT_EQ(record["winner"], LoginOf(r.winner).playerId) << record;
  }

  // Built from server_ while the fixture is constructed, which works because SetUpTestSuite runs
  // before the first fixture exists.
  TcpProxy proxyA{server_->RealtimeUrl()}, proxyB{server_->RealtimeUrl()};
  static RealtimeServer* server_;
  static std::vector<std::string> dirs_;
  static std::vector<OnlineSeatLogin> logins_;
};

RealtimeServer* ProxyFaultTest::server_ = nullptr;
std::vector<std::string> ProxyFaultTest::dirs_;
std::vector<OnlineSeatLogin> ProxyFaultTest::logins_;

TEST_F(ProxyFaultTest, AWatcherCutBetweenCueHitAndSimulationCompleteComesBackAndTheShotCompletes) {
  std::string cut;
  OnlineMatchControl control;
  control.afterFrame = [&](OnlineDevice& a, OnlineDevice& b, double) {
    // A non-empty cut also serves as the latch: the callback runs after every frame, and a second
    // cut would spoil the counts checked below.
    if (!cut.empty() || !Playing(a, b)) return;
    for (OnlineDevice* d : {&a, &b})
      if (d->World()->cue.inSimulation && d->World()->cue.resetDue) {  // replaying, not at rest yet
        cut = d->Name();
        ProxyOf(*d).Cut();
        return;
      }
  };
  const auto r = Play(11, control);
  ASSERT_FALSE(cut.empty());
  EXPECT_TRUE(r.finished);
  EXPECT_TRUE(r.winnersAgreed);
  EXPECT_TRUE(r.tablesAgreed);
  EXPECT_EQ(r.loss, "");
  EXPECT_GE(r.rejoins, 1);
  EXPECT_GE((cut == "Ann" ? proxyA : proxyB).Accepted(), 2);  // it connected again through the proxy
  ExpectCleanRecord(r);
}

TEST_F(ProxyFaultTest, BothCutAtOnceBothComeBackAndTheMatchCompletes) {
  bool cut = false;
  OnlineMatchControl control;
  control.afterFrame = [&](OnlineDevice& a, OnlineDevice& b, double) {
    // Waits for one turn table more than Playing asks for, so the cut falls after the opening
    // turns.
    if (cut || !Playing(a, b) || a.turnTables.size() < 3) return;
    cut = true;
    proxyA.Cut();
    proxyB.Cut();
  };
  const auto r = Play(12, control);
  ASSERT_TRUE(cut);
  EXPECT_TRUE(r.finished);
  EXPECT_TRUE(r.winnersAgreed);
  EXPECT_TRUE(r.tablesAgreed);
  // One rejoin for each game at the least, since both connections were cut in the same frame.
  EXPECT_GE(r.rejoins, 2);
  ExpectCleanRecord(r);
}

TEST_F(ProxyFaultTest, APlayerGoneLongerThan25SecondsLosesAndTheOtherWins) {
  std::string gone;
  double backAt = 0;
  OnlineMatchControl control;
  control.afterFrame = [&](OnlineDevice& a, OnlineDevice& b, double now) {
    // Waits until the player on turn has the controls, so the one who vanishes is the one the
    // match is waiting for.
    if (gone.empty() && Playing(a, b) && Shooter(a, b).controlsEnabled) {
      gone = Shooter(a, b).Name();
      ProxyOf(Shooter(a, b)).SetDown(true);
      // 30 seconds is past the 25 second limit: with a cut at 40.0 the proxy opens again at 70.0,
      // when the match should already be lost.
      backAt = now + 30.0;
    }
    if (!gone.empty() && now >= backAt) (gone == "Ann" ? proxyA : proxyB).SetDown(false);
  };
  const auto r = Play(13, control);
  ASSERT_FALSE(gone.empty());
  EXPECT_TRUE(r.finished);
  EXPECT_TRUE(r.winnersAgreed);
  EXPECT_EQ(r.loss, "quit: " + gone);
  EXPECT_NE(r.winner, gone);
  ExpectCleanRecord(r);
}

TEST_F(ProxyFaultTest, ARejoinIntoARoomTheOpponentHasLeftLosesAtOnce) {
  std::string away, stayer;
  double awayAt = 0;
  bool left = false, back = false;
  // Copies of what Ann's device last showed. The devices are handed only to the callbacks, so the
  // checks after Play need values kept outside them.
  Players awayWinner = Players::None, awayMe = Players::None;
  OnlineMatchControl control;
  control.afterFrame = [&](OnlineDevice& a, OnlineDevice& b, double now) {
    if (away.empty() && Playing(a, b) && a.turnTables.size() >= 3) {
      away = "Ann";
      stayer = "Bo";
      awayAt = now;
      proxyA.SetDown(true);
    }
    // The times are measured from Ann's cut: Bo leaves 2 seconds later and Ann's proxy opens at 5
    // seconds. Five is well under 25, so the loss must come from the room Bo left and not from the
    // length of Ann's absence.
    if (!away.empty() && !left && now >= awayAt + 2.0) {
      left = true;
      b.Connection().Disconnect();  // Bo's game leaves the room for good while Ann is away
    }
    if (left && !back && now >= awayAt + 5.0) {
      back = true;
      proxyA.SetDown(false);
    }
    // Runs on every frame, the last one included, so the copies hold the final state when Play
    // returns.
    awayWinner = a.winner;
    awayMe = a.Me();
  };
  // Bo's game is disconnected and cannot finish the match, so the run ends as soon as Ann's game
  // names a winner.
  control.stop = [](OnlineDevice& a, OnlineDevice&) { return a.winner != Players::None; };
  const auto r = Play(14, control);
  ASSERT_TRUE(back);
  ASSERT_NE(awayWinner, Players::None) << "Ann's game never ended the match";
  EXPECT_NE(awayWinner, awayMe);  // the rejoiner lost
  ASSERT_FALSE(r.matchId.empty());
  const auto record = Record(r.matchId);
  EXPECT_EQ(record["winner"], logins_[1].playerId) << record;
  EXPECT_EQ(record["ending"], "opponent away") << record;
}

}  // namespace
}  // namespace orv::rtclienttest
