/*
 * Drives the menus and matches frame by frame on a manual clock and checks what the views, the
 * wallet and the statistics show afterwards. Boot starts the screens on the shipped tables, the
 * tests call the pages' button handlers, and Frames lets delayed scene changes and results arrive.
 * Much of the state lives in singletons, so the fixture resets GameConfig and GameManager around a
 * test, and a match's effect on the wallet is measured against a balance read before it. Matches
 * end by raising OnGameOver, by conceding on the pause page or by a forfeit through
 * ComputerMatchOnline, and one that has ended must not settle again.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/platform/Files.h"
#include "game/account/GameConfig.h"
#include "game/economy/DataCheck.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/match/GameManager.h"
#include "game/online/ComputerMatchOnline.h"
#include "game/screens/GameScreens.h"
#include "game/screens/TextFormat.h"
#include "host/headless/RecordingAnalytics.h"

namespace orv::test {
namespace {

// Returned by value, so a test can damage its own copy, as the bad-data test does with rooms.
ShippedData Shipped() {
  return {ReadShippedTable("RoomData.json"), ReadShippedTable("XPData.json"), ReadShippedTable("Inventory.json")};
}

std::vector<MusicData> Music() {
  std::vector<MusicData> tracks;
  std::string error;
  ParseMusicCatalogue(ReadShippedTable("Music.json"), tracks, error);
  return tracks;
}

// The whole screen flow on a manual clock, with the real match controller, settings and economy.
struct FlowFixture : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ManualClock clock = SixtyHzClock();
  std::unique_ptr<GameScreens> game;

  // Reset before the screens are built, because Boot binds them to the GameManager instance that
  // exists then.
  void SetUp() override {
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
  }
  void TearDown() override {
    // The screens were given a reference to the GameManager instance, so they must go first.
    game.reset();
    GameManager::ResetInstance();
    GameConfig::ResetInstance();
  }
  // With tutorialDone false the setting stays unset and the start-up goes on into the tutorial; it
  // has to be written before the screens start. The function returns void because ASSERT_TRUE can
  // only be used in such a function.
  void Boot(bool tutorialDone) {
    if (tutorialDone) settings.store.SetInt("com.vantorel.tutorialComplete", 1);
    game = std::make_unique<GameScreens>(clock, *GameManager::Instance(), Shipped(), Music(), [] { return 0.0; });
    ASSERT_TRUE(game->Start()) << game->Boot().Error();
    Frames(0.2);
  }
  void Frames(double seconds) {
    const double end = clock.Now() + seconds;
    // Frames(0.2) gives 12 whole frames; the tolerance keeps accumulated rounding from adding a
    // thirteenth.
    while (clock.Now() < end - 1e-9) {
      clock.Advance(1.0 / 60.0);
      clock.SetDeltaTime(1.0f / 60.0f);
      game->Frame(clock.DeltaTime(), nullptr);
    }
  }
  // Callers need the menus to be open: UI() is null after a refused start, so such a test asks
  // game->UI() itself.
  UIManager& Ui() { return *game->UI(); }
  GameManager& Gm() { return *GameManager::Instance(); }
};

TEST_F(FlowFixture, FirstLaunchGoesFromStartUpIntoTheTutorialOnTopOfTheMenus) {
  Boot(false);
  // History records the loads in order, while Table names only the scene on top of the menus.
  EXPECT_EQ(game->Scenes().History(), (std::vector<std::string>{"Bootstrap", "UI", "Tutorial"}));
  EXPECT_EQ(game->Scenes().Table(), "Tutorial");
  EXPECT_FALSE(Ui().Pager().View().enabled);
  EXPECT_TRUE(Ui().View().tutorialPageVisible);
  EXPECT_TRUE(Gm().isTutorialOn);
  ASSERT_NE(Ui().TutorialPage(), nullptr);
  // No opening popup during the tutorial: the popup shows the first track the table scene started.
  EXPECT_NE(game->Music()->Popup().songName, AudioController::OPENING_SONG);
  EXPECT_TRUE(game->Music()->IsShuffleStarted());

  // Play it through: begin, a pot, the end screen, the main menu.
  Ui().TutorialPage()->BeginBtnPressed();
  // Raising the pocketed event replaces a real shot, so no ball has to be played.
  Gm().OnPocketed(BallId::Ball3, PocketId::Two);  // any ball completes it
  // Nine seconds, 540 frames, leave room for whatever follows the pot before the end screen
  // appears.
  Frames(9.0);
  EXPECT_TRUE(Ui().TutorialPage()->View().endScreenVisible);
  Ui().TutorialPage()->OnBtnMainMenu();
  Frames(3.5);
  EXPECT_EQ(game->Scenes().Base(), "UI");
  EXPECT_TRUE(game->Scenes().Table().empty());
  EXPECT_TRUE(Ui().Pager().View().enabled);
  EXPECT_FALSE(Gm().isTutorialOn);
  // The page object itself is gone, so a pointer taken from TutorialPage() must not be kept across
  // the return to the menus.
  EXPECT_EQ(Ui().TutorialPage(), nullptr);
}

TEST_F(FlowFixture, OfflineStartHoldsThePagerOnPassAndPlay) {
  Boot(true);
  EXPECT_EQ(game->Scenes().History(), (std::vector<std::string>{"Bootstrap", "UI"}));
  const auto& pager = Ui().Pager().View();
  EXPECT_TRUE(pager.offline);
  EXPECT_EQ(pager.currentPage, MenuPages::PASS_AND_PLAY);
  EXPECT_FALSE(pager.swipeEnabled);
  EXPECT_FALSE(pager.modeButtonsEnabled);
  EXPECT_TRUE(pager.passAndPlayPictureVisible);
  // This call goes straight to the pager, past the swipeEnabled flag of the view, so the pager
  // itself must refuse it.
  Ui().Pager().Swipe(MenuPages::ROOMS);
  EXPECT_EQ(pager.currentPage, MenuPages::PASS_AND_PLAY);
  EXPECT_TRUE(GameConfig::Instance().isGameLoaded);
  ASSERT_NE(Ui().PassNPlay(), nullptr);
  EXPECT_TRUE(Ui().PassNPlay()->View().continueVisible);
}

TEST_F(FlowFixture, PassAndPlayMatchFromPageFourToResultsAndBack) {
  Boot(true);
  // Read before PLAY is pressed, because the fee is taken within the handler call and not on a
  // later frame.
  const int before = InventoryManagementSystem::Instance().Chips();
  const int fee = GameConfig::Instance().roomData->PracticeFee();
  Ui().PassNPlay()->Player1NameChanged("Ann");
  Ui().PassNPlay()->Player2NameChanged("Bob");
  Ui().PassNPlay()->OnBtnPassNPlay();
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), before - fee);
  EXPECT_EQ(settings.store.GetInt("OfflineCoinsDeducted").value_or(0), fee);  // no backend: owed
  // Loading is shown from the button press until the table scene is in, here within six frames.
  EXPECT_TRUE(Ui().Overlay().View().loadingVisible);
  Frames(0.1);
  EXPECT_EQ(game->Scenes().Table(), "GamePlay");
  EXPECT_FALSE(Ui().Overlay().View().loadingVisible);
  EXPECT_EQ(Ui().View().singlePage, PageType::HUDScreen);
  EXPECT_TRUE(Ui().View().tableVisible);
  ASSERT_NE(Ui().Hud(), nullptr);
  EXPECT_EQ(Ui().Overlay().Banners().Current(), "Ann is breaking");
  EXPECT_EQ(Ui().Hud()->LeftPanel().View().playerName, "Ann");
  EXPECT_EQ(Gm().CurrentTurn(), Players::PlayerOne);
  EXPECT_EQ(game->Music()->Playlist().size(), 4u);
  EXPECT_TRUE(game->Music()->TimerRunning());

  // Ends the match directly instead of playing it out; the argument is the winner.
  Gm().OnGameOver.Raise(Players::PlayerTwo);
  // After a game over the results are looked for 3.1 s or 186 frames later, while conceding on the
  // pause page opens them with no frame in between.
  Frames(3.1);
  ASSERT_NE(Ui().Results(), nullptr);
  EXPECT_EQ(Ui().View().singlePage, PageType::GameOverScreen);
  EXPECT_FALSE(Ui().View().tableVisible);
  EXPECT_EQ(Ui().Results()->View().slot2.name, "Bob");
  EXPECT_TRUE(Ui().Results()->View().slot2.winner);
  Ui().Results()->BtnLoadHome();
  Frames(3.2);
  EXPECT_EQ(game->Scenes().History().back(), "UI");
  EXPECT_TRUE(game->Scenes().Table().empty());
  EXPECT_EQ(Ui().Results(), nullptr);
  EXPECT_EQ(Ui().Pager().View().currentPage, MenuPages::PASS_AND_PLAY);  // back on the last mode's page
  EXPECT_EQ(Gm().CurrentTurn(), Players::None);                          // per-match state cleared
}

TEST_F(FlowFixture, ComputerMatchSettlesWithTheLocalEconomy) {
  Boot(true);
  const auto rooms = GameConfig::Instance().roomData;
  const Room& room = rooms->System().options.online.at(0).Rooms.at(0);
  const int before = InventoryManagementSystem::Instance().Chips();
  const int levelBefore = PlayerStatsManager::Instance().CurrentLevel();
  // The first entry is the local player, shown on the left panel, and the second the computer, on
  // the right. The number is the level, so 3 appears as LV3.
  ASSERT_TRUE(Ui().StartComputerMatch({"Me", levelBefore, ""}, {"Guest4821", 3, ""}, room.id));
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), before - room.costDetails.EntryFee);
  Frames(0.1);
  EXPECT_EQ(game->Scenes().Table(), "GamePlayMultiplayer");
  ASSERT_NE(Ui().Hud(), nullptr);
  EXPECT_TRUE(Ui().Hud()->View().prizeVisible);
  EXPECT_EQ(Gm().CurrentTurn(), Players::PlayerOne);
  EXPECT_EQ(Ui().Hud()->LeftPanel().View().playerName, "Me");
  EXPECT_EQ(Ui().Hud()->RightPanel().View().LevelText, "LV3");

  // Player one is the local side, so the banner announces a win, and it is there before any frame
  // runs.
  Gm().OnGameOver.Raise(Players::PlayerOne);
  EXPECT_EQ(Ui().Hud()->MatchOverBanner().text, "YOU WIN!");
  Frames(3.1);
  ASSERT_NE(Ui().Results(), nullptr);
  const auto& v = Ui().Results()->View();
  // The fee was taken at the start and the prize is paid on top: with a fee of 100 and a factor of
  // 2 the prize would be 200, and the wallet would end 100 above its starting balance.
  const int prize = room.costDetails.EntryFee * room.costDetails.PrizeFactor;
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), before - room.costDetails.EntryFee + prize);
  EXPECT_EQ(v.xpText, "+" + std::to_string(room.xp.Win) + " XP");
  EXPECT_EQ(PlayerStatsManager::Instance().GamesWon(), 1);
  // The coins text is compared only after another 186 frames, whereas the wallet already holds the
  // prize before them.
  Frames(3.1);
  EXPECT_EQ(v.slot2.coinsText, FormatThousands(prize));
  EXPECT_FALSE(v.rematchVisible);
}

TEST_F(FlowFixture, ComputerMatchRefusedWithoutTheFeeOrRoom) {
  Boot(true);
  // Set after Boot, so that zero is the balance at the moment the match is asked for.
  InventoryManagementSystem::Instance().OverrideChips(0);
  const int roomId = GameConfig::Instance().roomData->System().options.online.at(0).Rooms.at(0).id;
  EXPECT_FALSE(Ui().StartComputerMatch({"Me", 1, ""}, {"Guest", 1, ""}, roomId));
  EXPECT_EQ(Ui().Overlay().View().toastText, "You don't have enough coins");
  EXPECT_FALSE(Ui().StartComputerMatch({"Me", 1, ""}, {"Guest", 1, ""}, 9999));
  // Twelve frames give a wrongly queued scene load the chance to show up.
  Frames(0.2);
  EXPECT_TRUE(game->Scenes().Table().empty());
}

// Offline, with too few coins for pass and play, PLAY opens the store page, which says what it
// offers and leads back: by its Back button and by the pass-and-play page's own button. Swipes and
// the online pages stay locked, as offline everywhere.
TEST_F(FlowFixture, OfflineShortOfCoinsTheStoreOpensAndLeadsBack) {
  Boot(true);
  ASSERT_TRUE(Ui().IsOffline());
  InventoryManagementSystem::Instance().OverrideChips(0);
  MultipageController& pager = Ui().Pager();
  ASSERT_EQ(pager.View().currentPage, MenuPages::PASS_AND_PLAY);
  // Both rounds begin on pass and play: the first leaves the store by Back, the second by the page
  // button. The second also shows that the first left nothing behind.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "Back button" : "the page's button");
    // Without enough coins PLAY must leave the balance at 0 and move the pager to the store
    // itself, since swiping is locked.
    Ui().PassNPlay()->OnBtnPassNPlay();
    Frames(0.1);
    EXPECT_TRUE(game->Scenes().Table().empty()) << "no match without the fee";
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 0);
    EXPECT_EQ(pager.View().currentPage, MenuPages::STORE);
    EXPECT_EQ(pager.View().storeText, MultipageController::STORE_OFFLINE_TEXT);
    EXPECT_EQ(pager.View().backPage, MenuPages::PASS_AND_PLAY);
    // Two different refusals: the swipe aims at a page that is open offline, but swiping is
    // locked; the button is a permitted way to move, but rooms are closed offline.
    pager.Swipe(MenuPages::PASS_AND_PLAY);
    pager.OnBtnPage(MenuPages::ROOMS);
    EXPECT_EQ(pager.View().currentPage, MenuPages::STORE) << "offline the pager holds and rooms need an account";
    if (round == 0)
      pager.OnBtnBack();
    else
      pager.OnBtnPage(MenuPages::PASS_AND_PLAY);
    EXPECT_EQ(pager.View().currentPage, MenuPages::PASS_AND_PLAY);
    // Here -1 stands for no page to go back to; the back target and the store text are both
    // cleared on leaving the store.
    EXPECT_EQ(pager.View().backPage, -1);
    EXPECT_TRUE(pager.View().storeText.empty());
    EXPECT_FALSE(pager.View().swipeEnabled) << "back on pass and play, the offline lock holds";
    EXPECT_TRUE(Ui().PassNPlay()->View().playInteractable);
  }
  // With the fee in the wallet the same button starts the match.
  InventoryManagementSystem::Instance().OverrideChips(GameConfig::Instance().roomData->PracticeFee());
  // The wallet holds exactly the fee, the lowest balance that must be accepted.
  Ui().PassNPlay()->OnBtnPassNPlay();
  Frames(0.5);
  EXPECT_EQ(game->Scenes().Table(), "GamePlay");
}

TEST_F(FlowFixture, LeavingFromThePausePage) {
  headless::RecordingAnalytics analytics;
  // The pointer refers to a local, so it has to be removed before the test returns; the fixture's
  // TearDown, which destroys the screens, runs after the local is gone.
  SetAnalytics(&analytics);
  Boot(true);
  // Against the computer: conceding opens the results with the computer as winner.
  const int roomId = GameConfig::Instance().roomData->System().options.online.at(0).Rooms.at(0).id;
  ASSERT_TRUE(Ui().StartComputerMatch({"Me", 1, ""}, {"Guest", 1, ""}, roomId));
  Frames(0.1);
  Ui().Hud()->OnBtnPausePressed();
  EXPECT_TRUE(Gm().isPaused);
  EXPECT_EQ(Ui().Popups().Current(), PopupType::PauseScreen);
  Ui().Pause()->OnBtnResume();
  EXPECT_FALSE(Gm().isPaused);
  // Resuming lifts the pause at once; the popup is checked only 36 frames later, as it leaves with
  // a slide.
  Frames(0.6);
  EXPECT_EQ(Ui().Popups().Current(), PopupType::None);  // slid away
  Ui().Hud()->OnBtnPausePressed();
  Ui().Pause()->OnBtnLeave();
  // The event carries the room id as text here, and the fixed word PassNPlay in the same field for
  // a pass-and-play match.
  EXPECT_EQ(analytics.Last("MatchQuitInBetween")->parameters.at("roomID"), std::to_string(roomId));
  ASSERT_NE(Ui().Results(), nullptr);
  // Slot 1 is the computer and slot 2 the local player, so a win in slot 1 is a loss: the games
  // played go to 1 and the games won stay at 0.
  EXPECT_TRUE(Ui().Results()->View().slot1.winner);
  EXPECT_EQ(PlayerStatsManager::Instance().GamesWon(), 0);
  EXPECT_EQ(PlayerStatsManager::Instance().TotalGames(), 1);
  Ui().Results()->BtnLoadHome();
  Frames(3.2);
  // Pass and play: leaving goes home.
  Ui().PassNPlay()->OnBtnPassNPlay();
  Frames(0.1);
  ASSERT_EQ(game->Scenes().Table(), "GamePlay");
  Ui().Hud()->OnBtnPausePressed();
  Ui().Pause()->OnMusicVolumeChanged(0.7f);
  Ui().Pause()->OnCueSensetivityChanged(3);
  // The 9 is ignored, not clamped to some limit: the 3 set just before is still stored afterwards.
  Ui().Pause()->OnCueSensetivityChanged(9);
  EXPECT_FLOAT_EQ(GameConfig::Instance().MusicVolume(), 0.7f);
  EXPECT_EQ(GameConfig::Instance().CueSensetivity(), 3);
  Ui().Pause()->OnBtnLeave();
  EXPECT_EQ(analytics.Last("MatchQuitInBetween")->parameters.at("roomID"), "PassNPlay");
  Frames(3.2);
  EXPECT_TRUE(game->Scenes().Table().empty());
  SetAnalytics(nullptr);
}

// The computer's status line and forfeit through the screens of a computer match.
struct ComputerOnlineFixture : FlowFixture {
  int chipsBefore = 0, fee = 0;
  std::unique_ptr<ComputerMatchOnline> online;
  // Brings a test to a running match against the computer in the first online room. chipsBefore is
  // read ahead of the match, because starting it already takes the fee.
  void Start() {
    Boot(true);
    const Room& room = GameConfig::Instance().roomData->System().options.online.at(0).Rooms.at(0);
    chipsBefore = InventoryManagementSystem::Instance().Chips();
    fee = room.costDetails.EntryFee;
    ASSERT_TRUE(Ui().StartComputerMatch({"Me", 1, ""}, {"Guest", 1, ""}, room.id));
    Frames(0.1);
    ASSERT_NE(Ui().Hud(), nullptr);
    // Created last, because it works on the UI manager and the match that the steps above bring
    // into being.
    online = std::make_unique<ComputerMatchOnline>(Ui(), Gm());
  }
  const OverlayView& Overlay() { return Ui().Overlay().View(); }
};

TEST_F(ComputerOnlineFixture, ReconnectingShowsAsTheNetworkNoticeUntilCleared) {
  Start();
  EXPECT_FALSE(Overlay().networkNoticeVisible);
  // The notice follows the call at once; no frame is needed to show or to clear it.
  online->ShowReconnecting();
  EXPECT_TRUE(Overlay().networkNoticeVisible);
  EXPECT_EQ(Overlay().networkNoticeText, "Reconnecting...");
  EXPECT_EQ(online->Status(), MatchingStatus::ReConnect);
  online->ClearStatus();
  EXPECT_FALSE(Overlay().networkNoticeVisible);
  // The screens' own lookup: MatchFound and the statuses without a text clear the notice.
  for (MatchingStatus clears : {MatchingStatus::MatchFound, MatchingStatus::Searching, MatchingStatus::None}) {
    // Raised anew in each round, so that every status under test has a visible notice to clear.
    Ui().RaiseFeedback(MatchingStatus::OpponentQuit);
    EXPECT_EQ(Overlay().networkNoticeText, "Opponent Quit the game");
    Ui().RaiseFeedback(clears);
    EXPECT_FALSE(Overlay().networkNoticeVisible) << static_cast<int>(clears);
  }
}

TEST_F(ComputerOnlineFixture, ForfeitMakesTheComputerWinAndSettlesTheLoss) {
  Start();
  online->ShowReconnecting();
  // Forfeiting also takes down the reconnecting notice, with no separate ClearStatus.
  online->SuicideWithAI();
  EXPECT_FALSE(Overlay().networkNoticeVisible);
  EXPECT_TRUE(Gm().isGameover);
  EXPECT_EQ(Ui().Hud()->MatchOverBanner().text, "GAME OVER");
  EXPECT_EQ(online->Status(), MatchingStatus::Disconnected);
  // Once forfeited, nothing more: a late status or a second forfeit changes nothing.
  online->ShowReconnecting();
  online->SuicideWithAI();
  EXPECT_FALSE(Overlay().networkNoticeVisible);
  // A second settlement would have had the same time to arrive as the first, so the total of 1
  // below covers both forfeits.
  Frames(3.1);
  ASSERT_NE(Ui().Results(), nullptr);
  const auto& v = Ui().Results()->View();
  EXPECT_EQ(v.slot1.name, "Guest");
  EXPECT_TRUE(v.slot1.winner);
  EXPECT_FALSE(v.slot2.winner);
  EXPECT_EQ(PlayerStatsManager::Instance().GamesWon(), 0);
  EXPECT_EQ(PlayerStatsManager::Instance().TotalGames(), 1);
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), chipsBefore - fee) << "no prize";
}

TEST_F(ComputerOnlineFixture, ConcedingDuringTheWaitEndsTheMatchOnceAndHidesTheNotice) {
  Start();
  online->ShowReconnecting();
  Ui().Hud()->OnBtnPausePressed();
  Ui().Pause()->OnBtnLeave();
  ASSERT_NE(Ui().Results(), nullptr);
  EXPECT_FALSE(Overlay().networkNoticeVisible) << "the results page carries no connection status";
  // The computer's wait may still report before it notices the end.
  online->ShowReconnecting();
  EXPECT_FALSE(Overlay().networkNoticeVisible);
  // The match was already conceded, so this must do nothing. The frames that follow give a wrong
  // second settlement time to land before the total is counted.
  online->SuicideWithAI();
  Frames(3.1);
  EXPECT_EQ(PlayerStatsManager::Instance().TotalGames(), 1) << "settled once";
  EXPECT_TRUE(Ui().Results()->View().slot1.winner);
}

TEST_F(FlowFixture, BadShippedDataIsRefusedWithAMessage) {
  ShippedData bad = Shipped();
  // Valid JSON of the wrong shape: a number stands where the room options belong, so the refusal
  // has to come from checking the contents.
  bad.rooms = "{\"Options\": 3}";
  // Built here and not through Boot, which uses the shipped tables and asserts that Start
  // succeeds.
  game = std::make_unique<GameScreens>(clock, *GameManager::Instance(), bad, Music(), [] { return 0.0; });
  EXPECT_FALSE(game->Start());
  EXPECT_NE(game->Boot().Error().find("RoomData.json"), std::string::npos) << game->Boot().Error();
  // Running on after a refused start must not open the menus, and the rejected rooms must not
  // reach GameConfig.
  Frames(0.5);
  EXPECT_EQ(game->UI(), nullptr);
  EXPECT_EQ(GameConfig::Instance().roomData, nullptr);
}

}  // namespace
}  // namespace orv::test

#include "game/economy/CueStatsManager.h"
#include "host/crypto/OpenSslCrypto.h"
#include "host/headless/MemoryFiles.h"

namespace orv::test {
namespace {
// The offline start hands the cue collection the device's cue file: a first start writes it from
// the shipped catalogue, and the player's chosen cue is the current one.
TEST_F(FlowFixture, OfflineStartReadsTheCueFile) {
  // Starts without a cue file, which the check before Boot confirms; otherwise the file seen
  // afterwards could have been there all along.
  ScopedMemoryFiles files;
  // The first cue file is written from the catalogue in this folder, so the folder is set before
  // Boot.
  files.files.shippedFolder = ORVANEL_DATA_SOURCE_DIR;
  InstallOpenSslCrypto();
  settings.store.SetString("ActiveCueID", "3");
  settings.store.SetString("CurrentCueIDs", "1,3");
  EXPECT_FALSE(GameConfig::Instance().CueDataFileExists());
  Boot(true);
  EXPECT_TRUE(GameConfig::Instance().CueDataFileExists());
  EXPECT_EQ(CueStatsManager::Instance().CurrentCueID(), 3);
  EXPECT_FALSE(CueStatsManager::Instance().GetAllCues().empty());
}
}  // namespace
}  // namespace orv::test

#include "host/headless/MemorySettingsStore.h"

namespace orv::test {
namespace {
// Opening the pause page writes the settings that were changed but not yet saved.
TEST_F(FlowFixture, PausingFlushesPendingSettings) {
  Boot(true);
  Ui().PassNPlay()->OnBtnPassNPlay();
  Frames(0.1);
  // A second store, put in place once the match is running, so that saves made during the start-up
  // do not count.
  ScopedMemorySettingsStore mem;
  mem.store.SetInt("com.vantorel.cuesensetivity", 2);
  // Only a rise from this figure matters, so the test does not depend on how many saves one pause
  // makes.
  const int saves = mem.store.SaveCount();
  Ui().Hud()->OnBtnPausePressed();
  EXPECT_GT(mem.store.SaveCount(), saves);
  // Discards whatever was set but not saved; the 2 still being there proves that the pause wrote
  // it.
  mem.store.DropUnsaved();
  EXPECT_EQ(mem.store.GetInt("com.vantorel.cuesensetivity"), 2);
}
}  // namespace
}  // namespace orv::test
