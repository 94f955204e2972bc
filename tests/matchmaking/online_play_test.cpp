// The window's online side without a window: two OnlinePlay objects (each with its own match
// controller, wallet and loopback client) open rooms from the room list, meet by public search,
// by host and join with a code and by an invitation, and close the page on cancel.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/account/GameConfig.h"
#include "game/audio/MusicCatalogue.h"
#include "game/core/Scheduler.h"
#include "game/platform/Files.h"
#include "game/screens/GameScreens.h"
#include "game/screens/UIManager.h"
#include "game/match/GameManager.h"
#include "game/screens/OnlinePlay.h"
#include "host/headless/LoopbackRealtime.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/ManualClock.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/headless/OnlineDevice.h"

namespace orv {
namespace {

using Phase = MatchMakerPhase;

struct Side {
  Side(LoopbackRealtimeHub& hub, const IClock& clock, const std::string& name)
      : client(hub.NewClient()), scheduler(clock), ticket("ticket-" + name) {
    play = std::make_unique<OnlinePlay>(
        *client, [this, name] { return RealtimeSettings{"loopback", "1.0", ticket, "id-" + name}; }, gm, scheduler,
        [] { return static_cast<UIManager*>(nullptr); }, wallet,
        [name] { return OnlineIdentity{name, 4, "", "id-" + name, LoginType::Guest}; });
  }
  const MatchMakerView& View() { return play->MatchMaker().View(); }

  std::unique_ptr<LoopbackRealtimeClient> client;
  GameManager gm;
  Scheduler scheduler;
  DeviceWallet wallet;
  std::string ticket;
  std::unique_ptr<OnlinePlay> play;
};

class OnlinePlayTest : public ::testing::Test {
 protected:
  void Frame() {
    clock.Tick(0.05f);
    hub.AdvanceMs(50);
    for (Side* s : {&a, &b}) {
      s->scheduler.Update();
      s->play->Update();
    }
  }
  bool RunUntil(const std::function<bool()>& done, double seconds) {
    const double end = clock.Now() + seconds;
    while (clock.Now() < end && !done()) Frame();
    return done();
  }

  LoopbackRealtimeHub hub;
  ManualClock clock;
  Side a{hub, clock, "Ann"};
  Side b{hub, clock, "Bo"};
  Room room = DefaultDeviceRoom();
};

TEST_F(OnlinePlayTest, PublicSearchFromTheRoomListMeetsChargesOnceAndClosesThePageAtTheStart) {
  // The ticket is read when the connection is made, after the login that brings it.
  a.ticket = "after-login";
  a.play->OpenRoom(room, false);
  EXPECT_TRUE(a.play->PageOpen());
  EXPECT_EQ(a.View().phase, Phase::Searching);
  EXPECT_EQ(a.View().playerName, "Ann");
  EXPECT_EQ(a.play->Connection().settings.ticket, "after-login");
  EXPECT_TRUE(a.play->MatchMaker().FallbackRunning());
  // A second open while the page is up changes nothing.
  a.play->OpenRoom(room, true);
  EXPECT_EQ(a.View().phase, Phase::Searching);
  RunUntil([] { return false; }, 1.0);
  b.play->OpenRoom(room, false);
  ASSERT_TRUE(RunUntil([&] { return a.View().phase == Phase::Countdown && b.View().phase == Phase::Countdown; }, 10.0));
  EXPECT_EQ(a.View().opponentName, "Bo");
  EXPECT_EQ(b.View().opponentName, "Ann");
  ASSERT_TRUE(RunUntil([&] { return !a.play->PageOpen() && !b.play->PageOpen(); }, 5.0));
  for (Side* s : {&a, &b}) {
    EXPECT_EQ(s->View().phase, Phase::Started);
    EXPECT_FALSE(s->gm.AIEnabled);
    EXPECT_EQ(s->wallet.charges, 1);
    EXPECT_EQ(s->wallet.chips, 2400);
  }
}

TEST_F(OnlinePlayTest, FriendModeHostsWithACodeThatTheOtherJoinsAndAWrongCodeIsRefused) {
  a.play->OpenRoom(room, true);
  EXPECT_EQ(a.View().phase, Phase::ModeChoice);
  a.play->MatchMaker().OnBtnHostPressed();
  ASSERT_TRUE(RunUntil([&] { return a.View().phase == Phase::WaitingForFriend; }, 5.0));
  const std::string code = a.View().code;
  ASSERT_FALSE(code.empty());
  b.play->OpenRoom(room, true);
  b.play->MatchMaker().OnBtnJoinPressed();
  b.play->MatchMaker().OnBtnJoinWithCodePressed("1" + code);  // not the code shown
  ASSERT_TRUE(RunUntil([&] { return !b.View().errorText.empty(); }, 5.0));
  EXPECT_EQ(b.View().phase, Phase::CodeEntry);
  b.play->MatchMaker().OnBtnJoinWithCodePressed(code);
  ASSERT_TRUE(RunUntil([&] { return a.View().phase == Phase::Stakes && b.View().phase == Phase::Stakes; }, 10.0));
  EXPECT_EQ(a.wallet.entries, std::vector<std::string>{"London/100/playWithFriend/false"});
}

TEST_F(OnlinePlayTest, AnInvitedFriendJoinsTheRoomNamedForTheInviter) {
  std::string invitedTo;
  a.play->InviteFriend(room, [&](const std::string& name) { invitedTo = name; });
  ASSERT_TRUE(RunUntil([&] { return !invitedTo.empty(); }, 5.0));
  EXPECT_EQ(invitedTo, "1id-Ann");
  EXPECT_EQ(a.View().inviteLine, "Invitation sent");
  b.play->OpenRoom(room, true);
  b.play->MatchMaker().AcceptInvitation("id-Ann");
  ASSERT_TRUE(RunUntil([&] { return a.View().opponentName == "Bo" && b.View().opponentName == "Ann"; }, 10.0));
}

TEST_F(OnlinePlayTest, CancelClosesThePageAndLeavesTheServiceAndASearchAfterItStillMeets) {
  a.play->OpenRoom(room, false);
  ASSERT_TRUE(RunUntil([&] { return a.client->IsConnected(); }, 2.0));
  a.play->MatchMaker().OnBtnCancel();
  EXPECT_FALSE(a.play->PageOpen());
  RunUntil([] { return false; }, 0.5);
  EXPECT_FALSE(a.client->IsConnected());
  EXPECT_EQ(a.wallet.charges, 0);
  a.play->OpenRoom(room, false);
  RunUntil([] { return false; }, 1.0);
  b.play->OpenRoom(room, false);
  ASSERT_TRUE(RunUntil([&] { return a.View().opponentName == "Bo" && b.View().opponentName == "Ann"; }, 10.0));
}

TEST_F(OnlinePlayTest, TheComputerStandsInAfterALongSearchAlone) {
  // Alone for 23 seconds: a made-up guest at this player's level, and the fee of a computer match.
  a.play->OpenRoom(room, false);
  ASSERT_TRUE(RunUntil([&] { return !a.play->PageOpen(); }, 35.0));
  EXPECT_TRUE(a.gm.AIEnabled);
  EXPECT_EQ(a.View().opponentName.substr(0, 5), "Guest");
  EXPECT_EQ(a.View().opponentLevel, "LV 4");
  EXPECT_EQ(a.wallet.entries, std::vector<std::string>{"London/100/standard/true"});
}

// The rematch on a device with screens: the menus come back first, then the search for the
// finished match's room + "pg" starts on a fresh connection; the other device (no screens) at once.
TEST(OnlinePlayRematch, WaitsForTheMenusThenBothMeetInThePlayAgainRoom) {
  ScopedMemorySettingsStore settings;
  settings.store.SetInt("com.vantorel.tutorialComplete", 1);
  InstallOpenSslCrypto();  // the offline start reads the encrypted cue file
  GameConfig::ResetInstance();
  GameManager::ResetInstance();
  LoopbackRealtimeHub hub;
  ManualClock clock;
  std::vector<MusicData> tracks;
  std::string error;
  ParseMusicCatalogue(ReadShippedTable("Music.json"), tracks, error);
  auto screens = std::make_unique<GameScreens>(
      clock, *GameManager::Instance(),
      ShippedData{ReadShippedTable("RoomData.json"), ReadShippedTable("XPData.json"), ReadShippedTable("Inventory.json")},
      tracks, [] { return 0.0; });
  ASSERT_TRUE(screens->Start()) << screens->Boot().Error();
  auto clientA = hub.NewClient();
  DeviceWallet walletA;
  auto owned = std::make_unique<OnlinePlay>(
      *clientA, [] { return RealtimeSettings{"loopback", "1.0", "t-Ann", "id-Ann"}; }, *GameManager::Instance(),
      screens->Sequences(), [&] { return screens->UI(); }, walletA,
      [] { return OnlineIdentity{"Ann", 4, "", "id-Ann", LoginType::Guest}; });
  OnlinePlay& a = *owned;
  Side b(hub, clock, "Bo");
  auto frame = [&] {
    clock.Advance(0.05);
    clock.SetDeltaTime(0.05f);
    hub.AdvanceMs(50);
    screens->Frame(0.05f, nullptr);
    a.Update();
    b.scheduler.Update();
    b.play->Update();
  };
  auto runUntil = [&](const std::function<bool()>& done, double seconds) {
    const double end = clock.Now() + seconds;
    while (clock.Now() < end && !done()) frame();
    return done();
  };
  ASSERT_TRUE(runUntil([&] { return screens->UI() && screens->UI()->View().menuPagesVisible; }, 10.0));
  // The room list opened the page once, so the page knows its room.
  const Room room = DefaultDeviceRoom();
  a.OpenRoom(room, false);
  a.MatchMaker().OnBtnCancel();
  b.play->OpenRoom(room, false);
  b.play->MatchMaker().OnBtnCancel();
  frame();
  a.LoadPlayAgainScene({"1roompg", true});
  b.play->LoadPlayAgainScene({"1roompg", false});
  frame();
  EXPECT_FALSE(a.PageOpen()) << "the menus are still loading";
  EXPECT_TRUE(b.play->PageOpen());
  EXPECT_EQ(b.View().statusText, "Waiting for rematch");
  ASSERT_TRUE(runUntil([&] { return a.PageOpen(); }, 10.0));
  EXPECT_EQ(screens->UI()->View().singlePage, PageType::UserFindScreen);
  EXPECT_EQ(a.Connection().request.kind, MatchRequest::Kind::Rematch);
  ASSERT_TRUE(runUntil([&] { return a.MatchMaker().View().opponentName == "Bo" && b.View().opponentName == "Ann"; },
                       20.0));
  EXPECT_EQ(a.Connection().currentRoomId, "1roompg");
  EXPECT_EQ(b.play->Connection().currentRoomId, "1roompg");
  owned.reset();  // before the screens whose scheduler it runs on
  b.play.reset();
  screens.reset();
  GameManager::ResetInstance();
  GameConfig::ResetInstance();
}

}  // namespace
}  // namespace orv
