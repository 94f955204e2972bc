// The menus' connectivity probe on a manual clock: started when the menus open, every result
// sets the menus' online or offline state.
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

// Lets the probe's requests be told apart from the others in the same HTTP log.
constexpr const char* PROBE_URL = "http://probe.test/";

// Runs the real screens and login manager over scripted HTTP and a backend pumped by hand. The
// global hooks point at members of this fixture, so they have to be cleared before it is
// destroyed.
struct MenuProbe : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ScopedMemoryFiles files;
  ManualClock clock = SixtyHzClock();
  Scheduler sequences{clock};  // the request object's, which outlives the screens
  ScriptedHttp http;
  HoldingBackend service;
  std::unique_ptr<GameScreens> game;
  std::unique_ptr<VantorelRequest> request;

  void SetUp() override {
    files.files.shippedFolder = ORVANEL_DATA_SOURCE_DIR;
    InstallOpenSslCrypto();
    // The singletons outlive a test, so each one is reset here to keep an earlier test's
    // connection state out of this one.
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
    LoginManager::ResetInstance();
    LoginManager::Instance().SetService(&service);
    SetBackend(&LoginManager::Instance());
    SetHttp(&http);
    service.holdBalance = false;
    // A returning guest past the agreement and the tutorial.
    settings.store.SetInt("com.vantorel.isplayingfirsttime", 1);
    settings.store.SetInt("com.vantorel.play_as_guest", 1);
    settings.store.SetInt("com.vantorel.tutorialComplete", 1);
  }
  void TearDown() override {
    // The request and the screens go first, while the HTTP object, the backend and the singletons
    // they were built with are still installed.
    request.reset();
    game.reset();
    SetHttp(nullptr);
    SetBackend(nullptr);
    LoginManager::ResetInstance();
    GameManager::ResetInstance();
    GameConfig::ResetInstance();
  }
  void Start(bool online) {
    const ShippedData data{ReadShippedTable("RoomData.json"), ReadShippedTable("XPData.json"),
                           ReadShippedTable("Inventory.json")};
    game = std::make_unique<GameScreens>(clock, *GameManager::Instance(), data, std::vector<MusicData>{}, [] { return 0.0; });
    request = std::make_unique<VantorelRequest>(sequences);
    // Set before Start, so the probe is configured by the time the menus open.
    game->SetConnectivityProbe(PROBE_URL, 5.0f);
    ASSERT_TRUE(game->Start(online)) << game->Boot().Error();
    // Waits up to 40 simulated seconds for boot to produce the menus. The assertion after it ends
    // only this helper, not the test that called it.
    for (int i = 0; i < 60 * 40 && !game->UI(); ++i) Frames(1.0 / 60.0);
    ASSERT_NE(game->UI(), nullptr);
  }
  void Frames(double seconds) {
    const double end = clock.Now() + seconds;
    // The small tolerance keeps rounding in the summed 1/60 steps from adding an extra frame.
    while (clock.Now() < end - 1e-9) {
      clock.Advance(1.0 / 60.0);
      clock.SetDeltaTime(1.0f / 60.0f);
      // Backend and HTTP answers are delivered before the sequences and the screens run, so a
      // reply is seen within the same frame.
      service.Pump();
      http.Deliver();
      sequences.Update();
      game->Frame(clock.DeltaTime(), nullptr);
    }
  }
  size_t Probes() const { return static_cast<size_t>(std::count(http.Requests().begin(), http.Requests().end(), PROBE_URL)); }
  bool Offline() { return game->UI()->Pager().View().offline; }
};

TEST_F(MenuProbe, TheMenusFollowTheProbeBetweenOnlineAndOffline) {
  Start(true);
  ASSERT_EQ(LoginManager::Instance().currentState, CurrentState::Sync);
  // Half a second lets the first probe be answered and places the later checks between probes:
  // with one every 5 s, the counts read at about 0.5, 5.5 and 10.5 s are 1, 2 and 3.
  Frames(0.5);
  EXPECT_EQ(Probes(), 1u) << "the probe starts with the menus";
  EXPECT_FALSE(Offline());
  EXPECT_TRUE(GameConfig::Instance().isInternetConnected);

  // The network goes: the next probe, within 5 s, puts the menus offline.
  http.SetOffline(true);
  Frames(5.0);
  EXPECT_EQ(Probes(), 2u);
  EXPECT_TRUE(Offline());
  EXPECT_FALSE(GameConfig::Instance().isInternetConnected);

  // It comes back: online again after the next probe.
  http.SetOffline(false);
  Frames(5.0);
  EXPECT_EQ(Probes(), 3u);
  EXPECT_FALSE(Offline());
  EXPECT_TRUE(GameConfig::Instance().isInternetConnected);

  // Once the menus are gone nothing probes.
  game.reset();
  const size_t before = http.Requests().size();
  // Frames cannot be used here because it calls into the destroyed screens. Twelve seconds would
  // have held at least two more probes.
  for (int i = 0; i < 60 * 12; ++i) {
    clock.Advance(1.0 / 60.0);
    sequences.Update();
    http.Deliver();
  }
  EXPECT_EQ(http.Requests().size(), before);
}

TEST_F(MenuProbe, AnOfflineStartStaysOfflineWhenTheProbeAnswers) {
  Start(false);
  Frames(11.0);
  // Probes at about 0, 5 and 10 s fall within the 11 s. They update the connection flag, while the
  // pager's offline state is held separately and does not follow it here.
  EXPECT_EQ(Probes(), 3u);
  EXPECT_TRUE(GameConfig::Instance().isInternetConnected);
  EXPECT_TRUE(Offline()) << "a start that never synchronised has no online state to return to";
}

}  // namespace
}  // namespace orv::test
