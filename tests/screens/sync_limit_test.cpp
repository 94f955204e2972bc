// The start-up's synchronisation against a backend that never answers one of its requests, on a
// manual clock: after 30 seconds the connection panel; Continue restarts the synchronisation
// (without logging in again) and Play Offline opens the offline menus.
#include <gtest/gtest.h>

#include <deque>

#include "Fakes.h"
#include "game/account/GameConfig.h"
#include "game/account/LoginManager.h"
#include "game/platform/Files.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Backend.h"
#include "game/platform/BackendService.h"
#include "game/screens/Bootstrap.h"
#include "game/screens/EconomyAdapters.h"
#include "game/screens/SceneFlow.h"
#include "game/screens/ScreenTypes.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/MemoryFiles.h"

namespace orv::test {
namespace {

// A backend that answers everything at once (on the next Pump, as the loop would) except the
// coin balance while hold is set: those requests are kept and never answered.
class HoldingBackend final : public IBackendService {
 public:
  bool holdBalance = true;
  int64_t balance = 1234;
  int logins = 0, balanceAsks = 0;
  std::vector<BackendDone<std::map<std::string, int64_t>>> held;

  void Pump() {
    while (!queue_.empty()) {
      auto f = std::move(queue_.front());
      queue_.pop_front();
      f();
    }
  }

  void DeviceLogin(const std::string&, const std::string&, bool, BackendDone<BackendLogin> done) override {
    ++logins;
    Answer(done, BackendLogin{"0123456789ABCDEF", false});
  }
  void SocialLogin(const std::string&, bool, BackendDone<BackendLogin> done) override { Answer(done, BackendLogin{}); }
  void LinkSocial(const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void UpdateProfile(const std::optional<std::string>&, const std::optional<std::string>&, BackendDone<NoValue> done) override {
    Answer(done, NoValue{});
  }
  void GetProfile(BackendDone<BackendProfile> done) override { Answer(done, BackendProfile{}); }
  void GetPlayerData(BackendDone<PlayerDataPairs> done) override { Answer(done, PlayerDataPairs{}); }
  void UpdatePlayerData(const PlayerDataMap&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void GetStatistics(BackendDone<std::vector<BackendStatistic>> done) override {
    Answer(done, std::vector<BackendStatistic>{{"XP", 0, 0}, {"Level", 1, 0}});
  }
  void UpdateStatistics(const PlayerStatisticsMap&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void GetStatisticVersions(const std::string&, BackendDone<std::vector<int32_t>> done) override {
    Answer(done, std::vector<int32_t>{0});
  }
  void GetCurrency(BackendDone<std::map<std::string, int64_t>> done) override {
    ++balanceAsks;
    if (holdBalance)
      held.push_back(std::move(done));
    else
      Answer(done, std::map<std::string, int64_t>{{"CH", balance}});
  }
  void ChangeCurrency(bool, const std::string&, int32_t, const std::string&, BackendDone<int64_t> done) override {
    Answer(done, balance);
  }
  void GetTitleData(const std::vector<std::string>&, bool, BackendDone<std::map<std::string, std::string>> done) override {
    // The device's cue catalogue is current (version 0 asks for none).
    Answer(done, std::map<std::string, std::string>{{"Version", "0.1"}, {"CueStickFileVersion", "0"}, {"CrossRoomMatch", "0"}});
  }
  void GetFileUrl(const std::string&, BackendDone<std::string> done) override { Answer(done, std::string()); }
  void GetNews(int, BackendDone<std::vector<BackendNewsItem>> done) override { Answer(done, std::vector<BackendNewsItem>{}); }
  void WritePlayerEvent(const std::string&, const std::map<std::string, float>&, BackendDone<NoValue> done) override {
    Answer(done, NoValue{});
  }
  void EnterTournament(const std::string&, BackendDone<int32_t> done) override { Answer(done, 0); }
  void GetTournamentMembers(const std::string&, BackendDone<int32_t> done) override { Answer(done, 0); }
  void GetLeaderboard(const std::string&, std::optional<int32_t>, int, int, BackendDone<BackendLeaderboard> done) override {
    Answer(done, BackendLeaderboard{});
  }
  void GetLeaderboardAroundMe(const std::string&, std::optional<int32_t>, int, BackendDone<BackendLeaderboard> done) override {
    Answer(done, BackendLeaderboard{});
  }
  void GetFriends(BackendDone<std::vector<BackendFriend>> done) override { Answer(done, std::vector<BackendFriend>{}); }
  void RequestFriend(const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void AcceptFriend(const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void RegisterPush(const std::string&, const std::string&, BackendDone<NoValue> done) override { Answer(done, NoValue{}); }
  void SendLetsPlay(BackendDone<NoValue> done) override { Answer(done, NoValue{}); }

 private:
  template <typename T>
  void Answer(const BackendDone<T>& done, T value) {
    queue_.push_back([done, value] {
      BackendResult<T> r;
      r.value = value;
      if (done) done(r);
    });
  }
  std::deque<std::function<void()>> queue_;
};

struct SyncLimit : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ScopedMemoryFiles files;
  HoldingBackend service;
  EconomyLoginSync sync;
  SceneFlow scenes;
  std::unique_ptr<BootstrapController> boot;

  void SetUp() override {
    files.files.shippedFolder = ORVANEL_DATA_SOURCE_DIR;
    InstallOpenSslCrypto();
    GameConfig::ResetInstance();
    LoginManager::ResetInstance();
    auto& lm = LoginManager::Instance();
    lm.SetService(&service);
    lm.SetSync(&sync);
    SetBackend(&lm);
    // A returning guest who accepted the agreement: straight to the version check and login.
    settings.store.SetInt("com.vantorel.isplayingfirsttime", 1);
    settings.store.SetInt("com.vantorel.play_as_guest", 1);
    boot = std::make_unique<BootstrapController>(scenes);
    const ShippedData data{ReadShippedTable("RoomData.json"), ReadShippedTable("XPData.json"),
                           ReadShippedTable("Inventory.json")};
    scenes.Load(Scenes::BOOTSTRAP, false, [this, data] { boot->Start(data); });
  }
  void TearDown() override {
    boot.reset();
    SetBackend(nullptr);
    LoginManager::ResetInstance();
    GameConfig::ResetInstance();
  }
  // Frames of the loop at 60 a second, as the window drives the start-up.
  void Frames(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0 + 0.5); ++i) {
      service.Pump();
      boot->Update(1.0f / 60.0f);
      scenes.Update();
    }
  }
  BootStep Step() const { return boot->View().step; }
  // Through the splash and the login to the synchronisation, which then waits for the balance.
  void ToSyncing() {
    for (int i = 0; i < 60 * 30 && Step() != BootStep::Syncing; ++i) Frames(1.0 / 60.0);
    ASSERT_EQ(Step(), BootStep::Syncing);
    ASSERT_EQ(LoginManager::Instance().currentState, CurrentState::Login);
  }
};

TEST_F(SyncLimit, ABalanceThatNeverComesShowsThePanelAfterThirtySecondsAndContinueSyncsAgain) {
  ToSyncing();
  Frames(29.5);
  EXPECT_EQ(Step(), BootStep::Syncing) << "the limit is not reached before 30 s";
  Frames(0.6);
  EXPECT_EQ(Step(), BootStep::InternetUnavailable);
  EXPECT_TRUE(boot->View().internetUnavailableVisible);
  EXPECT_EQ(LoginManager::Instance().currentState, CurrentState::Login);
  EXPECT_EQ(scenes.Base(), Scenes::BOOTSTRAP) << "the menus do not open";
  Frames(60.0);
  EXPECT_EQ(Step(), BootStep::InternetUnavailable) << "the panel waits for the player";

  // Continue: the synchronisation alone runs again (no second login) and, answered, opens the menus.
  ASSERT_EQ(service.logins, 1);
  service.holdBalance = false;
  boot->OnBtnContinue();
  EXPECT_EQ(Step(), BootStep::Syncing);
  Frames(2.0);
  EXPECT_EQ(service.logins, 1);
  EXPECT_EQ(service.balanceAsks, 2);
  EXPECT_EQ(Step(), BootStep::Done);
  EXPECT_EQ(LoginManager::Instance().currentState, CurrentState::Sync);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 1234);
  // The first request's answer, arriving late, changes nothing that matters.
  for (auto& done : service.held) {
    BackendResult<std::map<std::string, int64_t>> r;
    r.value = {{"CH", 1234}};
    done(r);
  }
  Frames(1.0);
  EXPECT_EQ(Step(), BootStep::Done);
}

TEST_F(SyncLimit, PlayOfflineFromThePanelOpensTheOfflineMenusOnce) {
  ToSyncing();
  Frames(31.0);
  ASSERT_EQ(Step(), BootStep::InternetUnavailable);
  boot->OnBtnPlayOffline();
  Frames(1.0);
  EXPECT_EQ(Step(), BootStep::Done);
  EXPECT_TRUE(boot->PlayOfflinePressed());
  EXPECT_EQ(LoginManager::Instance().currentState, CurrentState::Login) << "the synchronisation never finished";
  EXPECT_EQ(service.balanceAsks, 1);
}

}  // namespace
}  // namespace orv::test
