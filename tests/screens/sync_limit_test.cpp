// The start-up's synchronisation against a backend that never answers one of its requests, on a
// manual clock: after 30 seconds the connection panel; Continue restarts the synchronisation
// (without logging in again) and Play Offline opens the offline menus.
#include <gtest/gtest.h>

#include "Fakes.h"
#include "HoldingBackend.h"
#include "game/account/GameConfig.h"
#include "game/account/LoginManager.h"
#include "game/platform/Files.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/platform/Backend.h"
#include "game/screens/Bootstrap.h"
#include "game/screens/EconomyAdapters.h"
#include "game/screens/SceneFlow.h"
#include "game/screens/ScreenTypes.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/MemoryFiles.h"

namespace orv::test {
namespace {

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
