// After a sign-out that leaves no account the menus go and the start-up runs again, without the
// splash, to its login screen; a login there opens new menus, which probe again.
#include <gtest/gtest.h>

#include "Fakes.h"
#include "HoldingBackend.h"
#include "game/account/GameConfig.h"
#include "game/account/LoginManager.h"
#include "game/account/VantorelRequest.h"
#include "game/audio/MusicCatalogue.h"
#include "game/match/GameManager.h"
#include "game/platform/Backend.h"
#include "game/platform/Files.h"
#include "game/screens/GameScreens.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/MemoryFiles.h"
#include "host/headless/ScriptedHttp.h"

namespace orv::test {
namespace {

constexpr const char* PROBE_URL = "http://probe.test/";

struct ReturnToStartup : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ScopedMemoryFiles files;
  // The clock is declared before sequences, which is constructed from it; members are initialised
  // in declaration order.
  ManualClock clock = SixtyHzClock();
  Scheduler sequences{clock};
  ScriptedHttp http;
  HoldingBackend service;
  std::unique_ptr<GameScreens> game;
  std::unique_ptr<VantorelRequest> request;

  void SetUp() override {
    files.files.shippedFolder = ORVANEL_DATA_SOURCE_DIR;
    InstallOpenSslCrypto();
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
    LoginManager::ResetInstance();
    LoginManager::Instance().SetService(&service);
    SetBackend(&LoginManager::Instance());
    SetHttp(&http);
    // A held balance would keep the login waiting in its synchronisation, and the menus would not
    // open.
    service.holdBalance = false;
    settings.store.SetInt("com.vantorel.isplayingfirsttime", 1);
    settings.store.SetInt("com.vantorel.play_as_guest", 1);
    settings.store.SetInt("com.vantorel.tutorialComplete", 1);
  }
  // The game was built on the GameManager instance and the request on the sequences, so both are
  // destroyed before the singletons and the installed pointers go.
  void TearDown() override {
    request.reset();
    game.reset();
    SetHttp(nullptr);
    SetBackend(nullptr);
    LoginManager::ResetInstance();
    GameManager::ResetInstance();
    GameConfig::ResetInstance();
  }
  void Frames(double seconds) {
    const double end = clock.Now() + seconds;
    // The small tolerance absorbs rounding in the repeated 1/60 steps: Frames(0.5) runs 30 frames,
    // where a sum just short of the end would otherwise add one more.
    while (clock.Now() < end - 1e-9) {
      clock.Advance(1.0 / 60.0);
      clock.SetDeltaTime(1.0f / 60.0f);
      service.Pump();
      http.Deliver();
      sequences.Update();
      game->Frame(clock.DeltaTime(), nullptr);
    }
  }
  // Counts over all requests so far, so a later figure includes the earlier probes.
  size_t Probes() const { return static_cast<size_t>(std::count(http.Requests().begin(), http.Requests().end(), PROBE_URL)); }
};

TEST_F(ReturnToStartup, TheStartUpRunsAgainToItsLoginScreenAndALoginReopensTheMenus) {
  const ShippedData data{ReadShippedTable("RoomData.json"), ReadShippedTable("XPData.json"),
                         ReadShippedTable("Inventory.json")};
  game = std::make_unique<GameScreens>(clock, *GameManager::Instance(), data, std::vector<MusicData>{}, [] { return 0.0; });
  request = std::make_unique<VantorelRequest>(sequences);
  game->SetConnectivityProbe(PROBE_URL, 5.0f);
  ASSERT_TRUE(game->Start(true));
  // One frame at a time, for at most 2400 frames or 40 simulated seconds, stopping on the first
  // frame that has menus.
  for (int i = 0; i < 60 * 40 && !game->UI(); ++i) Frames(1.0 / 60.0);
  ASSERT_NE(game->UI(), nullptr);
  Frames(0.5);
  ASSERT_EQ(Probes(), 1u);

  // What a social sign-out on a device without a guest account leaves.
  settings.store.DeleteKey("com.vantorel.play_as_guest");
  // Cleared so that the Sync state expected at the end can only come from the second login.
  LoginManager::Instance().currentState = CurrentState::None;
  game->ReturnToStartup();
  // Checked before another frame runs: the menus are gone when the call returns.
  EXPECT_EQ(game->UI(), nullptr);
  Frames(0.5);
  EXPECT_EQ(game->Boot().View().step, BootStep::LoginScreen) << "no splash the second time";
  EXPECT_EQ(game->Scenes().Base(), Scenes::BOOTSTRAP);
  // Six seconds outlast the 5.0 given with the probe address, so a repeat would have had time to
  // show.
  Frames(6.0);
  EXPECT_EQ(Probes(), 1u) << "no probe while the menus are gone";

  game->Boot().PlayAsGuest();
  for (int i = 0; i < 60 * 10 && !game->UI(); ++i) Frames(1.0 / 60.0);
  ASSERT_NE(game->UI(), nullptr);
  EXPECT_EQ(LoginManager::Instance().currentState, CurrentState::Sync);
  Frames(0.5);
  EXPECT_EQ(Probes(), 2u) << "the new menus probe again";
}

}  // namespace
}  // namespace orv::test
