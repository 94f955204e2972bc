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

SimRun Boot(const std::string& url, const std::string& dir) {
  const std::string cmd = std::string(ORVANEL_SIM_BIN) + " --data " + ORVANEL_DATA_SOURCE_DIR + " boot --server " + url +
                          " --data-dir " + dir + " --json 2>/dev/null";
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

  WithSettings(dir, [] {
    EXPECT_TRUE(PersistentManager::HasKey(K::PlayAsGuest));
    EXPECT_TRUE(PersistentManager::HasKey(K::IsPlayingFirstTime));
    EXPECT_FALSE(PersistentManager::HasKey(K::PlayViaSocialnet));
  });
  // The synchronisation told the server how the player logs in, under the guest's name.
  const std::string ticket = TicketOf(dir);
  EXPECT_EQ(Api().get("/v1/me/data", ticket).json["data"].value("LoginType", ""), "Guest");
  EXPECT_EQ(Api().get("/v1/me/profile", ticket).json.value("displayName", ""), first.out["playerName"]);

  // Progress kept at the backend comes down on the next start.
  ASSERT_EQ(Api().post("/v1/me/statistics", {{"updates", {{{"name", "XP"}, {"value", 40}}, {{"name", "Level"}, {"value", 3}}}}},
                       ticket).status, 200);
  AddCoins(ticket, 700);
  const SimRun second = Boot(Url(), dir);
  ASSERT_EQ(second.code, 0) << second.out.dump();
  EXPECT_EQ(second.out["backendId"], id);
  EXPECT_EQ(second.out["coins"], 700);
  EXPECT_EQ(second.out["xp"], 40);
  EXPECT_EQ(second.out["level"], 3);

  // Another data folder is another device: another guest.
  const SimRun other = Boot(Url(), GameDir());
  ASSERT_EQ(other.code, 0);
  EXPECT_NE(other.out["backendId"], id);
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
