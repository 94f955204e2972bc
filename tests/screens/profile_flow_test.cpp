// The player's popups in the menus' flow: the name prompt when the menus open, the cue panel's
// way to the store.
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/match/GameManager.h"
#include "game/platform/Files.h"
#include "game/screens/GameScreens.h"

namespace orv::test {
namespace {

using K = PersistentConstants;

// Boots the complete screens on in-memory settings, with no backend installed by the fixture.
struct ProfileFlow : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ManualClock clock = SixtyHzClock();
  std::unique_ptr<GameScreens> game;

  void SetUp() override {
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
  }
  void TearDown() override {
    // The screens hold the GameManager instance they were built with, so they are released before
    // it is reset.
    game.reset();
    GameManager::ResetInstance();
    GameConfig::ResetInstance();
  }
  // Settings that startup should see, such as a finished tutorial, have to be stored before this
  // call.
  void Boot() {
    ShippedData data{ReadShippedTable("RoomData.json"), ReadShippedTable("XPData.json"), ReadShippedTable("Inventory.json")};
    game = std::make_unique<GameScreens>(clock, *GameManager::Instance(), data, std::vector<MusicData>{}, [] { return 0.0; });
    ASSERT_TRUE(game->Start()) << game->Boot().Error();
    Frames(0.2);
  }
  void Frames(double seconds) {
    const double end = clock.Now() + seconds;
    while (clock.Now() < end - 1e-9) {
      clock.Advance(1.0 / 60.0);
      clock.SetDeltaTime(1.0f / 60.0f);
      game->Frame(clock.DeltaTime(), nullptr);
    }
  }
  UIManager& Ui() { return *game->UI(); }
};

TEST_F(ProfileFlow, TheNamePromptWaitsForTheTutorialAndANameNotYetTyped) {
  Boot();  // first start: the tutorial runs, no prompt over it
  EXPECT_EQ(game->Scenes().Table(), "Tutorial");
  EXPECT_FALSE(Ui().Profile().names.View().visible);

  // Marks the tutorial as done without playing it. The prompt is tied to the menus being shown, so
  // home has to be loaded again for it to appear.
  settings.store.SetInt(K::TutorialComplete, 1);
  Ui().LoadHome();
  Frames(4.0);
  ASSERT_TRUE(Ui().View().menuPagesVisible);
  EXPECT_TRUE(Ui().Profile().names.View().visible);
  Ui().Profile().names.OnTextChanged("Ann");
  Ui().Profile().names.OnBtnSubmit();  // offline: kept on the device
  EXPECT_FALSE(Ui().Profile().names.View().visible);
  // Opens the menus a second time: the name kept by the submit is what holds the prompt back now.
  Ui().LoadHome();
  Frames(4.0);
  EXPECT_FALSE(Ui().Profile().names.View().visible);
}

TEST_F(ProfileFlow, ACueTooDearClosesThePanelAndOpensTheStoreWithAToast) {
  settings.store.SetInt(K::TutorialComplete, 1);
  // A stored name keeps the name prompt from opening over the cue panel.
  settings.store.SetString(K::ManualUserName, "Ann");
  // Too little for cue 2. The refusal has to travel from the cue panel through the menus: popup
  // closed, store page shown, toast raised, and the balance left at 100.
  settings.store.SetInt(K::Chips, 100);
  Boot();
  Ui().Popups().EnablePopupOfType(PopupType::CueSticks);
  Ui().Profile().cues.Open(false);
  EXPECT_EQ(Ui().Profile().cues.OnBtnBuy(2), CuePurchaseResult::NotEnoughCoins);
  EXPECT_EQ(Ui().Popups().Current(), PopupType::None);
  EXPECT_EQ(Ui().Pager().View().currentPage, MenuPages::STORE);
  EXPECT_TRUE(Ui().Overlay().View().toastVisible);
  EXPECT_EQ(Ui().Overlay().View().toastText, "You don't have enough coins");
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 100);
}

}  // namespace
}  // namespace orv::test
