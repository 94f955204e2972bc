/*
 * Tests the pass and play page's fee and name handling, the tutorial's steps and ending, and the
 * check that lowers the graphics setting on slow devices. The page tests press its buttons and
 * compare the wallet, the stored debt and the recorded hook calls. The tutorial tests run gameplay
 * and page together frame by frame on a manual clock, with flags standing for what happens on the
 * table. Wallet, match controller, settings and tutorial state are shared between tests, so
 * fixtures and tests set them up afresh.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/platform/Files.h"
#include "game/account/GameConfig.h"
#include "game/core/GameInput.h"
#include "game/economy/DataCheck.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"
#include "game/screens/EconomyAdapters.h"
#include "game/match/GameManager.h"
#include "game/screens/PassNPlayController.h"
#include "game/screens/TutorialController.h"
#include "game/screens/TutorialGameplay.h"
#include "game/match/TutorialManager.h"
#include "game/platform/Backend.h"

namespace orv::test {
namespace {

// The page on the real wallet, the shipped room catalogue and the backend (unreachable unless a
// test installs one).
struct PassNPlayFixture : ::testing::Test {
  ScopedMemorySettingsStore settings;
  std::shared_ptr<RoomData> rooms = RoomManagerFactory::Create(ReadShippedTable("RoomData.json"));
  // Declared after the rooms because its initialiser reads them.
  EconomyPassAndPlayFee fee{rooms};
  int storeOpened = 0;
  std::vector<std::pair<std::string, std::string>> started;
  std::vector<std::string> toasts;
  PassNPlayHooks hooks;
  void SetUp() override {
    // Both are singletons, so they are reset before and after each test to keep names and game
    // mode from leaking into the next one.
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
    hooks.openStore = [this] { ++storeOpened; };
    hooks.startGameWithNames = [this](const std::string& a, const std::string& b) { started.emplace_back(a, b); };
    hooks.toast = [this](const std::string& t, float) { toasts.push_back(t); };
  }
  void TearDown() override {
    SetBackend(nullptr);
    GameConfig::ResetInstance();
    GameManager::ResetInstance();
  }
};

// A backend on which every request succeeds at once. Its answers arrive inside the call itself, so
// a test can check the outcome right after a button press without running a clock.
struct AcceptingBackend : IBackend {
  int decreased = 0;
  void UpdatePlayerDataString(const PlayerDataMap&) override {}
  void UpdateRewardDataString(const PlayerDataMap&, std::function<void()> ok, std::function<void()>) override { ok(); }
  void UpdatePlayerStatistics(const PlayerStatisticsMap&) override {}
  void AddUserVirtualCurrency(int32_t) override {}
  void DecreaseVirtualCurrency(int32_t a) override {
    decreased += a;
    // The total is updated before the listener is told, and the listener runs before this call
    // returns.
    if (virtualCurrencyListener) virtualCurrencyListener->OnVirtualCurrencyUpdated();
  }
  void UpdateAnalytics(const std::string&, const std::map<std::string, float>&) override {}
};

TEST_F(PassNPlayFixture, FeePaths) {
  const int price = rooms->PracticeFee();
  // With a fee of zero the last row below would start from -1 coins and the limit between enough
  // and too few would not be tested.
  ASSERT_GT(price, 0);
  struct Case {
    const char* name;
    int chips;
    bool reachable;
    int chipsAfter;
    int owed;
    bool starts;
  };
  // With a fee of 100, for example, the rows end with 900 coins and no debt, 900 coins and 100
  // owed, 0 coins, and 99 coins left untouched. The wallet is charged locally whether or not the
  // backend answers; just the debt differs.
  const Case cases[] = {
      {"backend charge succeeds", 1000, true, 1000 - price, 0, true},
      {"backend unreachable: fee owed, match still starts", 1000, false, 1000 - price, price, true},
      {"exactly the fee is enough", price, true, 0, 0, true},
      {"fewer coins than the fee opens the store", price - 1, true, price - 1, 0, false},
  };
  for (const auto& c : cases) {
    // Removes the debt the previous row may have stored; otherwise the third row would still read
    // the fee left owing by the second.
    settings.store.DeleteAll();
    started.clear();
    storeOpened = 0;
    AcceptingBackend backend;
    SetBackend(c.reachable ? &backend : nullptr);
    InventoryManagementSystem::Instance().OverrideChips(c.chips);
    PassNPlayController page(fee, hooks);
    page.Open(true);
    page.OnBtnPassNPlay();
    EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), c.chipsAfter) << c.name;
    EXPECT_EQ(settings.store.GetInt("OfflineCoinsDeducted").value_or(0), c.owed) << c.name;
    EXPECT_EQ(started.size(), c.starts ? 1u : 0u) << c.name;
    EXPECT_EQ(storeOpened, c.starts ? 0 : 1) << c.name;
    if (c.starts) {
      EXPECT_EQ(backend.decreased, c.reachable ? price : 0) << c.name;
      EXPECT_EQ(GameManager::Instance()->GameMode, GameModes::PassAndPlay) << c.name;
      // No names were entered, so the page falls back to its defaults.
      EXPECT_EQ(started[0], std::make_pair(std::string("Player 1"), std::string("Player 2"))) << c.name;
      page.OnBtnPassNPlay();  // disabled once pressed
      EXPECT_EQ(started.size(), 1u) << c.name;
    } else {
      EXPECT_TRUE(page.View().playInteractable) << c.name;  // usable again after buying coins
    }
    // The backend is a local of this iteration and is installed by address, so it must be detached
    // before it goes out of scope.
    SetBackend(nullptr);
  }
}

TEST_F(PassNPlayFixture, NamesAreStoredAndShownOnTheNextVisit) {
  // Enough coins for the press at the end; with too few it would open the store and start nothing.
  InventoryManagementSystem::Instance().OverrideChips(1000);
  {
    PassNPlayController page(fee, hooks);
    page.Open(false);
    EXPECT_TRUE(page.View().continueVisible);  // offline: sign-in offered
    page.Player1NameChanged("Ann");
    page.Player2NameChanged("Bob");
  }
  // The first page is already destroyed, so the names can reach this one only through what was
  // stored outside it.
  PassNPlayController again(fee, hooks);
  again.Open(true);
  EXPECT_EQ(again.View().player1Name, "Ann");
  EXPECT_EQ(again.View().player2Name, "Bob");
  EXPECT_FALSE(again.View().continueVisible);
  again.OnBtnPassNPlay();
  EXPECT_EQ(started.back(), std::make_pair(std::string("Ann"), std::string("Bob")));
}

TEST_F(PassNPlayFixture, EditingHidesTheMenuAndPlaysTheSoundOnce) {
  int sounds = 0;
  // Counts just sound 2, since the comparison adds 1 for that id and 0 for others.
  hooks.playUISFX = [&](int id) { sounds += id == 2; };
  PassNPlayController page(fee, hooks);
  page.Open(true);
  page.SetEditingField(1);
  // Selecting the field that is already being edited must not play the sound again.
  page.SetEditingField(1);
  EXPECT_EQ(sounds, 1);
  EXPECT_FALSE(page.View().isGameDesignEnabled);
  EXPECT_EQ(page.View().editingField, 1);
  // -1 stands for no field being edited, which brings the menu back.
  page.SetEditingField(-1);
  EXPECT_TRUE(page.View().isGameDesignEnabled);
  EXPECT_EQ(page.View().editingField, -1);
}

TEST_F(PassNPlayFixture, MainMenuEntryChargesLocallyWithFixedNames) {
  const int price = rooms->PracticeFee();
  PassNPlayController page(fee, hooks);
  InventoryManagementSystem::Instance().OverrideChips(price - 1);
  page.OnBtnMainMenuPassAndPlay();
  EXPECT_EQ(toasts.back(), "You do not have enough Chips");
  EXPECT_TRUE(started.empty());
  // No backend is installed here, yet nothing is owed afterwards. The page's own play button would
  // record the fee as a debt in the same situation.
  InventoryManagementSystem::Instance().OverrideChips(price + 7);
  page.OnBtnMainMenuPassAndPlay();
  EXPECT_EQ(toasts.back(), std::to_string(price) + " Chips are deducted from your wallet");
  EXPECT_EQ(InventoryManagementSystem::Instance().Chips(), 7);
  EXPECT_EQ(settings.store.GetInt("OfflineCoinsDeducted").value_or(0), 0);  // no backend charge
  EXPECT_EQ(started.back(), std::make_pair(std::string("PLAYER 1"), std::string("PLAYER 2")));
}

// A pointer whose buttons a test sets by hand. The position is a fixed default value, so a test
// can express a press or a hold but no movement.
struct FakePointer : IPointer {
  bool pressed = false, released = false, held = false;
  bool Pressed() const override { return pressed; }
  bool Released() const override { return released; }
  bool Held() const override { return held; }
  Vector2 Position() const override { return {}; }
};

struct TutorialFixture : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ManualClock clock = SixtyHzClock();
  Scheduler sched{clock};
  int graphics = 2;
  int homeLoads = 0;
  // The first two are inputs that the gameplay polls through its hooks; the third, like the
  // angles, records what the gameplay sent to the table.
  bool predicted = false, struck = false, objects = false;
  std::vector<float> angles;
  std::unique_ptr<TutorialController> page;
  std::unique_ptr<TutorialGameplay> play;
  void SetUp() override {
    // The tutorial's progress is static, so it is cleared before the page is built as well as
    // after the test.
    TutorialManager::Reset();
    page = std::make_unique<TutorialController>([this] { ++homeLoads; }, [this] { return graphics; },
                                                [this](int g) { graphics = g; });
    TutorialTableHooks hooks;
    hooks.ballPredicted = [this] { return predicted; };
    hooks.cueStruck = [this] { return struck; };
    hooks.setCueAngle = [this](float a) { angles.push_back(a); };
    hooks.showTableObjects = [this](bool v) { objects = v; };
    // Gameplay works on the page by reference, so the page is created first; being declared first,
    // it is also destroyed last.
    play = std::make_unique<TutorialGameplay>(sched, *page, hooks);
  }
  void TearDown() override { TutorialManager::Reset(); }
  // Advances the loop and, on each frame, updates gameplay first and then the page with the same
  // frame time. A null pointer argument means no touch input.
  void Frames(double seconds, const IPointer* ptr = nullptr) {
    RunFor(clock, sched, seconds, [&] {
      play->Update(clock.DeltaTime(), ptr);
      page->Update(clock.DeltaTime());
    });
  }
};

TEST_F(TutorialFixture, StepsFromBeginToThePowerBarOnTheLoopClock) {
  Frames(1.0);
  EXPECT_FALSE(objects);  // hidden until the first step
  EXPECT_TRUE(angles.empty());
  page->BeginBtnPressed();
  EXPECT_EQ(TutorialManager::currentTutorialType, TutorialType::MoveTheCue);
  EXPECT_EQ(page->View().text, TutorialController::MOVE_TEXT);
  Frames(0.9);
  EXPECT_TRUE(objects);
  EXPECT_TRUE(angles.empty());  // the first second is a pause
  Frames(2.0);                  // swings up past 18 degrees and turns back
  ASSERT_FALSE(angles.empty());
  EXPECT_LT(play->SwingSpeed(), 0.0f);
  EXPECT_FLOAT_EQ(angles.back(), TutorialGameplay::SWING_RESET_ANGLE);
  FakePointer drag;
  drag.held = true;
  // A single frame with the pointer held is enough to finish the step: the hint disappears, the
  // cue goes back to angle 0 and the aiming text follows.
  Frames(1.0 / 60.0, &drag);
  EXPECT_TRUE(play->MoveTheCueCompleted());
  EXPECT_FALSE(play->FingerHintVisible());
  EXPECT_FLOAT_EQ(angles.back(), 0.0f);
  EXPECT_EQ(page->View().text, TutorialController::AIM_TEXT);
  EXPECT_FALSE(page->View().powerBarVisible);
  // The aiming step waits for the table to report a predicted ball, whatever the pointer does.
  predicted = true;
  Frames(1.0);
  EXPECT_EQ(page->View().text, TutorialController::POWER_TEXT);
  EXPECT_TRUE(page->View().powerBarVisible);
  EXPECT_NEAR(page->View().powerBarValue, 0.5f, 0.02f);
  // The bar gained about 0.5 in the first second, so after 2.1 s it would stand near 1.05 and
  // shows about 0.05 after wrapping.
  Frames(1.1);
  EXPECT_LT(page->View().powerBarValue, 0.1f);  // wrapped at 1
  // A touch stops the bar's own movement, so the value has to stay exactly equal and not just
  // close.
  play->OnPowerBarTouched();
  const float held = page->View().powerBarValue;
  Frames(0.5);
  EXPECT_EQ(page->View().powerBarValue, held);
}

TEST_F(TutorialFixture, AnyPotCompletesAfterThreeSecondsAndStoresTheKey) {
  page->BeginBtnPressed();
  Frames(6.0);  // the quality check finishes at 60 fps with the setting kept
  ASSERT_TRUE(page->Quality().Finished());
  EXPECT_EQ(graphics, 2);
  // None of the steps has been played at this point; completion does not depend on them.
  play->OnTutorialComplete();
  Frames(2.9);
  EXPECT_FALSE(play->TutorialComplete());
  Frames(0.2);
  EXPECT_TRUE(play->TutorialComplete());
  EXPECT_TRUE(settings.store.HasKey("com.vantorel.tutorialComplete"));
  EXPECT_TRUE(page->View().endScreenVisible);
  EXPECT_FALSE(objects);
  // The second press is ignored, so the home screen is loaded once.
  page->OnBtnMainMenu();
  page->OnBtnMainMenu();
  EXPECT_EQ(homeLoads, 1);
}

TEST_F(TutorialFixture, EndScreenWaitsBehindTheCoverForTheQualityCheck) {
  page->BeginBtnPressed();
  play->OnTutorialComplete();
  // Gameplay receives normal frame times and gets through its three-second wait, while the page
  // receives zero and its quality check stands still. Completion therefore comes first, and the
  // cover is shown in place of the end screen.
  RunFor(clock, sched, 3.1, [&] {
    play->Update(clock.DeltaTime(), nullptr);
    page->Update(0.0f);  // no real time passes: the check keeps running
  });
  EXPECT_TRUE(page->View().loadingCoverVisible);
  EXPECT_FALSE(page->View().endScreenVisible);
  // Normal frames let the check finish, and the cover then gives way to the end screen without
  // another call.
  Frames(5.1);
  EXPECT_FALSE(page->View().loadingCoverVisible);
  EXPECT_TRUE(page->View().endScreenVisible);
}

TEST(QualityCheckTest, LowersTheSettingStepByStepWhileSlow) {
  struct Case {
    float fps;
    int start;
    int end;
    int runs;
  };
  // At 45 fps from 2, the first run lowers the setting to 1, the second to 0, and the third finds
  // nothing lower and keeps 0: three sets. Starting at 0 needs just that last one. At 60 fps and
  // above the first run already keeps the setting.
  const Case cases[] = {{45.0f, 2, 0, 3}, {45.0f, 0, 0, 1}, {60.0f, 2, 2, 1}, {120.0f, 1, 1, 1}};
  for (const auto& c : cases) {
    int g = c.start;
    int sets = 0;
    // Writing the value back matters, because the next run reads the lowered setting through the
    // getter.
    QualityCheck q([&] { return g; }, [&](int v) {
      g = v;
      ++sets;
    });
    q.Start();
    // The frame limit turns a check that never ends into a failed expectation instead of a hanging
    // test.
    for (int i = 0; i < 100000 && q.Running(); ++i) q.Frame(1.0f / c.fps);
    EXPECT_TRUE(q.Finished()) << c.fps;
    EXPECT_EQ(g, c.end) << c.fps << " from " << c.start;
    EXPECT_EQ(sets, c.runs) << c.fps << " from " << c.start;  // each lowering, then the final keep
  }
}

TEST(QualityCheckTest, ZeroLengthFramesDoNotBreakTheAverage) {
  int g = 2;
  QualityCheck q([&] { return g; }, [&](int v) { g = v; });
  q.Start();
  // A frame rate taken from a zero frame time would be infinite, and one NaN in a sum makes the
  // whole sum NaN. Such frames must leave the average finite and the check able to finish.
  for (int i = 0; i < 10; ++i) q.Frame(0.0f);
  q.Frame(std::numeric_limits<float>::quiet_NaN());
  // Up to 400 frames at 60 fps, about 6.7 s, give the check time for a full run, which keeps the
  // setting at 2.
  for (int i = 0; i < 400 && q.Running(); ++i) q.Frame(1.0f / 60.0f);
  EXPECT_TRUE(q.Finished());
  EXPECT_TRUE(std::isfinite(q.LastAverage()));
  EXPECT_EQ(g, 2);
}

TEST(TutorialText, FontSizeFollowsScreenHeight) {
  // The size is one thirty-second of the height: 1600 / 32 = 50, and 720 / 32 = 22.5.
  EXPECT_EQ(TutorialController::MaxFontSize(1600.0f), 50);
  EXPECT_EQ(TutorialController::MaxFontSize(720.0f), 23);  // 22.5 rounds up
}

}  // namespace
}  // namespace orv::test
