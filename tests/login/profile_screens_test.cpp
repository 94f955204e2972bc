// The player's own popups against a real server: a reward granted by the operator command and
// claimed once, the name prompt's display name, a cue bought from the cue panel.
#include <sys/wait.h>

#include <chrono>
#include <cstdio>
#include <thread>

#include "LoginFixture.h"
#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RewardManager.h"
#include "game/screens/CuePanelController.h"
#include "game/screens/NamePromptController.h"
#include "game/screens/RewardsController.h"
#include "host/net/HeadlessBoot.h"

namespace orv::logintest {
namespace {

using K = PersistentConstants;

struct GameStart {
  GameStart(const std::string& dir, const std::string& url) : storage(dir), boot({url, "", std::nullopt, 30.0}) {
    GameConfig::ResetInstance();
  }
  HostStorage storage;
  HeadlessBoot boot;
};

struct Admin {
  int code = -1;
  nlohmann::json out;
};

class ProfileScreensServer : public LoginFixture {
 protected:
  // orvanel-server admin ARGS on the test server's data folder.
  Admin RunAdmin(const std::string& args) {
    const std::string cmd = std::string(ORVANEL_SERVER_BIN) + " --data-dir " + serverDir_ + " admin " + args + " 2>/dev/null";
    Admin run;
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
};

TEST_F(ProfileScreensServer, ARewardGrantedByTheOperatorIsClaimedOnce) {
  const std::string dir = GameDir();
  std::string playerId;
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    g.boot.Settle();
    playerId = SocialParameters::BackendId;
  }
  ASSERT_FALSE(playerId.empty());
  const Admin granted = RunAdmin("reward grant " + playerId +
                                 " --id gift-1 --name 'Welcome back' --description 'From the team' --coins 1000 --xp 50");
  ASSERT_EQ(granted.code, 0);
  ASSERT_EQ(granted.out["rewards"].size(), 1u);
  EXPECT_EQ(granted.out["rewards"][0]["claimed"], false);
  // Refused: the same id again, a player nobody has, a negative grant, an empty name.
  EXPECT_EQ(RunAdmin("reward grant " + playerId + " --id gift-1 --name Again").code, 1);
  EXPECT_EQ(RunAdmin("reward grant NOBODY --id x --name X").code, 1);
  EXPECT_EQ(RunAdmin("reward grant " + playerId + " --id y --name Y --coins=-5").code, 2);
  EXPECT_EQ(RunAdmin("reward grant " + playerId + " --id z --name ''").code, 2);

  const std::string ticket = TicketOf(dir);
  const int64_t backendBefore = BackendCoins(ticket);
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    g.boot.Settle();
    RewardsController rewards;
    RewardsView v = rewards.View();
    ASSERT_EQ(v.rows.size(), 1u);
    EXPECT_EQ(v.rows[0].name, "Welcome back");
    EXPECT_EQ(v.rows[0].buttonText, "CLAIM");
    const int chips = InventoryManagementSystem::Instance().Chips();
    const int xp = PlayerStatsManager::Instance().CurrentXP();
    ASSERT_TRUE(rewards.OnBtnClaim("gift-1"));
    // Until the server has the list back, the row waits and nothing is paid.
    EXPECT_EQ(rewards.View().rows[0].state, RewardRowView::State::Claiming);
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), chips);
    g.boot.Settle();
    v = rewards.View();
    EXPECT_EQ(v.rows[0].state, RewardRowView::State::Claimed);
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), chips + 1000);
    EXPECT_EQ(PlayerStatsManager::Instance().CurrentXP(), xp + 50);
    EXPECT_FALSE(rewards.OnBtnClaim("gift-1"));
  }
  EXPECT_EQ(BackendCoins(ticket), backendBefore + 1000);
  const Admin listed = RunAdmin("reward list " + playerId);
  ASSERT_EQ(listed.code, 0);
  EXPECT_EQ(listed.out["rewards"][0]["claimed"], true);
  // The next start brings the claimed list: nothing to claim again.
  {
    GameStart g(dir, Url());
    ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
    g.boot.Settle();
    RewardsController rewards;
    EXPECT_EQ(rewards.View().rows.at(0).state, RewardRowView::State::Claimed);
    EXPECT_FALSE(rewards.OnBtnClaim("gift-1"));
  }
  EXPECT_EQ(BackendCoins(ticket), backendBefore + 1000);
}

TEST_F(ProfileScreensServer, TheNamePromptSetsTheDisplayNameAtTheBackend) {
  const std::string dir = GameDir();
  WithSettings(dir, [] { PersistentManager::SetInt(K::TutorialComplete, 1); });
  GameStart g(dir, Url());
  ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
  g.boot.Settle();
  const std::string ticket = g.boot.Ticket();
  NamePromptController prompt;
  prompt.OnMenusShown();
  ASSERT_TRUE(prompt.View().visible);
  prompt.OnTextChanged("Ann Bo");
  prompt.OnBtnSubmit();
  EXPECT_TRUE(prompt.View().busy);
  g.boot.Settle();
  EXPECT_FALSE(prompt.View().visible);
  EXPECT_EQ(PersistentManager::GetString(K::ManualUserName), "Ann Bo");
  EXPECT_EQ(PersistentManager::GetString(K::Username), "Ann Bo");
  EXPECT_EQ(Api().get("/v1/me/profile", ticket).json.value("displayName", ""), "Ann Bo");

  // The server gone: the prompt stays with the reason and nothing is kept.
  PersistentManager::RemoveKey(K::ManualUserName);
  NamePromptController again;
  again.OnMenusShown();
  server_->stop();
  again.OnTextChanged("Carla");
  again.OnBtnSubmit();
  g.boot.Settle(10.0);
  EXPECT_TRUE(again.View().visible);
  EXPECT_FALSE(again.View().busy);
  EXPECT_NE(again.View().error.find("The name was not saved"), std::string::npos) << again.View().error;
  EXPECT_FALSE(PersistentManager::HasKey(K::ManualUserName));
}

TEST_F(ProfileScreensServer, ACueBoughtFromThePanelIsPaidAtTheBackendAndKeptInThePlayerData) {
  const std::string dir = GameDir();
  GameStart g(dir, Url());
  ASSERT_TRUE(g.boot.Run(Shipped())) << g.boot.Reason();
  g.boot.Settle();
  const std::string ticket = g.boot.Ticket();
  const int64_t before = BackendCoins(ticket);
  const Cue* birch = CueStatsManager::Instance().FindCue(2);
  ASSERT_NE(birch, nullptr);
  const int price = birch->price;
  CuePanelController panel;
  panel.Open(false);
  EXPECT_EQ(panel.OnBtnBuy(2), CuePurchaseResult::Bought);
  EXPECT_TRUE(panel.OnBtnUse(2));
  // The payment and the player data go out one after another; on a slow machine (the sanitizer
  // build under load) the later writes may still be on their way after one settle.
  nlohmann::json data;
  for (int i = 0; i < 20; ++i) {
    g.boot.Settle();
    data = Api().get("/v1/me/data", ticket).json["data"];
    if (BackendCoins(ticket) == before - price && data.value(K::AutoRecharge, "") == "2") break;
    for (int f = 0; f < 25; ++f) {  // a quarter of a second of frames before looking again
      g.boot.Frame();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  EXPECT_EQ(BackendCoins(ticket), before - price);
  EXPECT_EQ(data.value(K::CurrentCueIDs, ""), "1,2");
  EXPECT_EQ(data.value(K::ActiveCueID, ""), "2");
  EXPECT_EQ(data.value(K::AutoRecharge, ""), "2");
}

}  // namespace
}  // namespace orv::logintest
