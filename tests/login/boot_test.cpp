// orvanel-sim boot against a real server: the first start makes a guest, the second logs in again.
#include <cstdio>

#include "LoginFixture.h"
#include "game/account/PersistentConstants.h"

namespace orv::logintest {
namespace {

struct SimRun {
  int code = -1;
  nlohmann::json out;
};

SimRun Boot(const std::string& url, const std::string& dir, const std::string& social = "") {
  const std::string cmd = std::string(ORVANEL_SIM_BIN) + " --data " + ORVANEL_DATA_SOURCE_DIR + " boot --server " + url +
                          " --data-dir " + dir + (social.empty() ? "" : " --social " + social) + " --json 2>/dev/null";
  SimRun run;
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return run;
  std::string text;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) text.append(buf, n);
  const int status = pclose(p);
  run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.out = nlohmann::json::parse(text, nullptr, false);
  return run;
}

using K = PersistentConstants;

TEST_F(LoginFixture, FirstStartMakesAGuestAndTheSecondLogsInAgain) {
  const std::string dir = GameDir();
  const SimRun first = Boot(Url(), dir);
  ASSERT_EQ(first.code, 0) << first.out.dump();
  EXPECT_EQ(first.out["state"], "Sync");
  EXPECT_EQ(first.out["loginType"], "Guest");
  const std::string id = first.out["backendId"];
  ASSERT_EQ(id.size(), 16u);
  EXPECT_EQ(first.out["playerName"], "Guest" + id.substr(0, 3) + id.substr(id.size() - 4, 3));
  EXPECT_EQ(first.out["level"], 1);
  // The server opened the account with as many coins as a new install's wallet, so the first
  // online start keeps them, and the game added nothing.
  const int64_t start = StartingCoins();
  ASSERT_GT(start, 0);
  EXPECT_EQ(first.out["coins"], start);

  WithSettings(dir, [] {
    EXPECT_TRUE(PersistentManager::HasKey(K::PlayAsGuest));
    EXPECT_TRUE(PersistentManager::HasKey(K::IsPlayingFirstTime));
    EXPECT_FALSE(PersistentManager::HasKey(K::PlayViaSocialnet));
  });
  // The synchronisation told the server how the player logs in, under the guest's name.
  const std::string ticket = TicketOf(dir);
  EXPECT_EQ(BackendCoins(ticket), start);
  const auto ledger = Api().get("/v1/me/currency/ledger", ticket).json["entries"];
  ASSERT_EQ(ledger.size(), 1u);
  EXPECT_EQ(ledger[0]["reason"], "starting balance");
  EXPECT_EQ(Api().get("/v1/me/data", ticket).json["data"].value("LoginType", ""), "Guest");
  EXPECT_EQ(Api().get("/v1/me/profile", ticket).json.value("displayName", ""), first.out["playerName"]);

  // Progress kept at the backend comes down on the next start.
  ASSERT_EQ(Api().post("/v1/me/statistics", {{"updates", {{{"name", "XP"}, {"value", 40}}, {{"name", "Level"}, {"value", 3}}}}},
                       ticket).status, 200);
  AddCoins(ticket, 700);
  const SimRun second = Boot(Url(), dir);
  ASSERT_EQ(second.code, 0) << second.out.dump();
  EXPECT_EQ(second.out["backendId"], id);
  EXPECT_EQ(second.out["coins"], start + 700);
  EXPECT_EQ(second.out["xp"], 40);
  EXPECT_EQ(second.out["level"], 3);

  // Another data folder is another device: another guest.
  const SimRun other = Boot(Url(), GameDir());
  ASSERT_EQ(other.code, 0);
  EXPECT_NE(other.out["backendId"], id);
}

TEST_F(LoginFixture, ASocialLoginLinksTheGuestAndASecondDeviceReachesTheSameAccount) {
  const std::string first = GameDir();
  const SimRun guest = Boot(Url(), first);
  ASSERT_EQ(guest.code, 0) << guest.out.dump();
  const std::string id = guest.out["backendId"];
  const std::string ticket = TicketOf(first);
  ASSERT_EQ(Api().post("/v1/me/statistics", {{"updates", {{{"name", "XP"}, {"value", 55}}, {{"name", "Level"}, {"value", 4}}}}},
                       ticket).status, 200);
  AddCoins(ticket, 900);
  ASSERT_EQ(Api().post("/social/v1/signup", {{"name", "Bob"}, {"password", "secret-bob"}}).status, 200);

  // The guest's device signs in socially: the backend has no account for it (1001), so the
  // social account is linked to the guest, who keeps the progress and takes the social name.
  const SimRun linked = Boot(Url(), first, "Bob:secret-bob");
  ASSERT_EQ(linked.code, 0) << linked.out.dump();
  EXPECT_EQ(linked.out["loginType"], "Socialnet");
  EXPECT_EQ(linked.out["backendId"], id);
  EXPECT_EQ(linked.out["playerName"], "Bob");
  EXPECT_EQ(linked.out["coins"], StartingCoins() + 900);
  // The provider's picture was downloaded and decoded before the synchronisation.
  EXPECT_EQ(linked.out["picture"], "128x128");
  WithSettings(first, [] {
    EXPECT_TRUE(PersistentManager::HasKey(K::PlayViaSocialnet));
    EXPECT_TRUE(PersistentManager::HasKey(K::PlayAsGuest));
  });

  // Another device signing in with the same social account reaches the same account.
  const std::string second = GameDir();
  const SimRun other = Boot(Url(), second, "Bob:secret-bob");
  ASSERT_EQ(other.code, 0) << other.out.dump();
  EXPECT_EQ(other.out["loginType"], "Socialnet");
  EXPECT_EQ(other.out["backendId"], id);
  EXPECT_EQ(other.out["coins"], StartingCoins() + 900);
  EXPECT_EQ(other.out["xp"], 55);
  EXPECT_EQ(other.out["level"], 4);
  WithSettings(second, [] {
    EXPECT_TRUE(PersistentManager::HasKey(K::PlayViaSocialnet));
    EXPECT_FALSE(PersistentManager::HasKey(K::PlayAsGuest));
  });
  // Its next start logs in socially again with the kept sign-in, nothing typed.
  const SimRun again = Boot(Url(), second);
  ASSERT_EQ(again.code, 0) << again.out.dump();
  EXPECT_EQ(again.out["loginType"], "Socialnet");
  EXPECT_EQ(again.out["backendId"], id);

  // Once the provider has ended that sign-in, the start stops at the login screen and the next
  // typed sign-in works.
  std::string token;
  WithSettings(second, [&] {
    token = nlohmann::json::parse(PersistentManager::GetString("com.vantorel.socialnet_session"), nullptr, false)
                .value("accessToken", "");
  });
  ASSERT_FALSE(token.empty());
  ASSERT_EQ(Api().post("/social/v1/signout", nlohmann::json::object(), token).status, 200);
  const SimRun stale = Boot(Url(), second);
  EXPECT_EQ(stale.code, 1);
  EXPECT_EQ(stale.out["step"], "LoginScreen");
  const SimRun typed = Boot(Url(), second, "Bob:secret-bob");
  ASSERT_EQ(typed.code, 0) << typed.out.dump();
  EXPECT_EQ(typed.out["backendId"], id);
}

TEST_F(LoginFixture, AnUnknownSocialAccountOnANewDeviceGetsItsOwnAccountAndBadCredentialsStop) {
  ASSERT_EQ(Api().post("/social/v1/signup", {{"name", "Carol"}, {"password", "secret-carol"}}).status, 200);
  // No guest on the device: the social login may create the account.
  const SimRun fresh = Boot(Url(), GameDir(), "Carol:secret-carol");
  ASSERT_EQ(fresh.code, 0) << fresh.out.dump();
  EXPECT_EQ(fresh.out["loginType"], "Socialnet");
  EXPECT_EQ(fresh.out["playerName"], "Carol");
  EXPECT_EQ(fresh.out["backendId"].get<std::string>().size(), 16u);
  EXPECT_EQ(fresh.out["coins"], StartingCoins());

  const std::string dir = GameDir();
  const SimRun refused = Boot(Url(), dir, "Carol:wrong-password");
  EXPECT_EQ(refused.code, 1);
  EXPECT_EQ(refused.out["step"], "LoginScreen");
  EXPECT_EQ(refused.out["state"], "VersionCheck");
  WithSettings(dir, [] {
    EXPECT_FALSE(PersistentManager::HasKey(K::PlayViaSocialnet));
    EXPECT_FALSE(PersistentManager::HasKey(K::PlayAsGuest));
  });
}

TEST_F(LoginFixture, NoServerStopsAtTheConnectionPanel) {
  const std::string dir = GameDir();
  const std::string url = Url();
  server_->stop();
  const SimRun run = Boot(url, dir);
  EXPECT_EQ(run.code, 1);
  EXPECT_EQ(run.out["step"], "InternetUnavailable");
  EXPECT_EQ(run.out["state"], "None");
}

}  // namespace
}  // namespace orv::logintest
