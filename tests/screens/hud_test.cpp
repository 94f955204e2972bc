/*
 * Checks the in-match display: banners, turn handling, control switches, spin selector, chat
 * bubbles and the end of a match. A FakeMatch holds the state, the test calls the display's event
 * methods as the match would, and the Scheduler carries banners and delays forward as Run moves
 * the clock. Results are read from the display's views, from the fake's records and from
 * GameInput, whose static fields are shared by every test in the program. Two further groups at
 * the end test the Scheduler and the SpinSelector on their own.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/core/GameInput.h"
#include "game/screens/HUDScreenController.h"
#include "game/screens/NotificationQueue.h"

namespace orv::test {
namespace {

// Nothing clears these flags between updates, so a press or a lift lasts until the test resets it,
// often with an empty value.
struct FakePointer : IPointer {
  bool pressed = false, released = false, held = false;
  Vector2 pos{};
  bool Pressed() const override { return pressed; }
  bool Released() const override { return released; }
  bool Held() const override { return held; }
  Vector2 Position() const override { return pos; }
};

struct HudFixture : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ManualClock clock = SixtyHzClock();
  Scheduler sched{clock};
  FakeMatch match;
  // Built from sched, which is built from clock, so the order of these members matters.
  NotificationQueue banners{sched};
  std::vector<std::string> shown;  // every banner as it comes up
  // None and -1 mean that the results page has not been opened.
  Players resultsWinner = Players::None;
  double resultsSeconds = -1.0;
  HudHooks hooks;
  std::unique_ptr<HUDScreenController> hud;

  void SetUp() override {
    // These are static and outlive a test, so values left by an earlier one are cleared here.
    GameInput::spin = {};
    GameInput::Inactive = false;
    GameInput::MoveSpin = false;
    GameInput::Pulled = false;
    // Tests that need more hooks set them before Make, which hands them to the display.
    hooks.openResults = [this](Players w, double s) {
      resultsWinner = w;
      resultsSeconds = s;
    };
  }
  void Make() { hud = std::make_unique<HUDScreenController>(sched, match, banners, hooks); }
  // Runs the clock and notes each banner the moment it appears.
  void Run(double seconds) {
    // Starts from the banner already on screen, so that one is not recorded; tests call Note first
    // when they want it. Two equal texts directly after one another count as one, since only a
    // change is seen.
    std::string last = banners.IsShowing() ? banners.Current() : "";
    RunFor(clock, sched, seconds, [&] {
      if (banners.IsShowing() && banners.Current() != last) shown.push_back(banners.Current());
      last = banners.IsShowing() ? banners.Current() : "";
    });
  }
  void Note() {
    if (banners.IsShowing()) shown.push_back(banners.Current());
  }
};

TEST_F(HudFixture, BannersShowOneAfterAnotherInQueueOrder) {
  banners.Enqueue("first");
  banners.Enqueue("");
  banners.Enqueue("second");
  Note();
  // The empty text was not queued, and the first banner is already showing, so just the second
  // waits.
  EXPECT_EQ(banners.Waiting(), 1u);
  // Three banner lengths are more than two banners need, so the queue must be empty afterwards.
  Run(NotificationQueue::BANNER_SECONDS * 3);
  EXPECT_EQ(shown, (std::vector<std::string>{"first", "second"}));
  EXPECT_FALSE(banners.IsShowing());
  banners.Enqueue("a");
  banners.Enqueue("b");
  banners.Clear();
  EXPECT_FALSE(banners.IsShowing());
  EXPECT_EQ(banners.Waiting(), 0u);
}

TEST_F(HudFixture, GroupBannerTexts) {
  struct Case {
    const char* name;
    GameModes mode;
    bool ai;
    Players local;
    BallType p1Group;
    Players turnAfter;
    const char* text;
  };
  // In pass and play the text names whoever is on turn now: with player one on stripes and the
  // turn at player two, it says solids. In the other modes the local player's group counts: player
  // two against a player one on solids reads as stripes.
  const Case cases[] = {
      {"pass and play, player 1 on turn", GameModes::PassAndPlay, false, Players::PlayerOne, BallType::Stripe,
       Players::PlayerOne, "Player 1 is stripes"},
      {"pass and play names the player on turn now", GameModes::PassAndPlay, false, Players::PlayerOne,
       BallType::Stripe, Players::PlayerTwo, "Player 2 is solids"},
      {"computer match: the local player's own group", GameModes::PlayOnline, true, Players::PlayerOne,
       BallType::Solid, Players::PlayerTwo, "You are solids"},
      {"online as player two: own group whoever assigned", GameModes::PlayOnline, false, Players::PlayerTwo,
       BallType::Solid, Players::PlayerOne, "You are stripes"},
  };
  for (const auto& c : cases) {
    shown.clear();
    banners.Clear();
    // The fake is reset in place, so no state of the previous case carries over into the next
    // display.
    match = FakeMatch{};
    match.mode = c.mode;
    match.ai = c.ai;
    Make();
    hud->Init();
    // Online, OnGameStart tells the display which seat is local. The computer case goes without it
    // and leaves the local player as player one.
    if (c.mode == GameModes::PlayOnline && !c.ai) hud->OnGameStart(c.local);
    // Removes banners raised by the start of the match, so the first one recorded is the group
    // banner.
    banners.Clear();
    match.groups[0] = c.p1Group;
    match.groups[1] = c.p1Group == BallType::Solid ? BallType::Stripe : BallType::Solid;
    match.turn = c.turnAfter;
    hud->OnTurnEnd(Players::PlayerOne);
    Note();
    // A second turn end with the groups still known must not raise the banner again; the count of
    // 1 below checks this.
    hud->OnTurnEnd(c.turnAfter);  // shown once per match
    Run(6.0);
    ASSERT_FALSE(shown.empty()) << c.name;
    EXPECT_EQ(shown.front(), c.text) << c.name;
    EXPECT_EQ(std::count(shown.begin(), shown.end(), std::string(c.text)), 1) << c.name;
  }
}

// Both groups stay None here, so a finished turn has no group to announce.
TEST_F(HudFixture, NoGroupBannerWhileTheTableIsOpen) {
  Make();
  hud->Init();
  hud->OnTurnEnd(Players::PlayerOne);
  EXPECT_FALSE(banners.IsShowing());
}

TEST_F(HudFixture, FoulMessageIsFollowedByBallInHandLine) {
  settings.store.SetString("com.vantorel.player1name", "Ann");
  settings.store.SetString("com.vantorel.player2name", "Bob");
  Make();
  hud->Init();
  hud->OnPassMessage("Ann pocketed cue ball", FoulTypes::PocketedCueBall, Players::PlayerOne);
  hud->OnPassMessage("quiet", FoulTypes::PocketingOpponentBall, Players::PlayerTwo);  // pocketing an opponent ball: no ball in hand
  // Without a foul the message stands alone, with no ball in hand line after it.
  hud->OnPassMessage("Ann is breaking", FoulTypes::None, Players::PlayerOne);
  Note();
  Run(10.0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Ann pocketed cue ball", "Bob has a ball in hand", "quiet",
                                             "Ann is breaking"}));
}

TEST_F(HudFixture, OpponentFoulOnlineNamesTheLocalPlayer) {
  match.mode = GameModes::PlayOnline;
  Make();
  hud->SetLocalPlayer({"Me", 4, ""});
  hud->SetOpponent({"Rival", 9, ""});
  // The local player has the second seat, so a foul by player one is the rival's and the ball in
  // hand goes to the local player's name.
  hud->OnGameStart(Players::PlayerTwo);
  hud->OnPassMessage("Rival made an illegal break", FoulTypes::Break, Players::PlayerOne);
  Note();
  Run(5.0);
  EXPECT_EQ(shown, (std::vector<std::string>{"Rival made an illegal break", "Me has a ball in hand"}));
  // Local panel on the left with the local player; the opponent's chat button hidden.
  EXPECT_EQ(hud->LeftPanel().View().playerName, "Me");
  EXPECT_EQ(hud->LeftPanel().View().LevelText, "LV4");
  EXPECT_EQ(hud->RightPanel().View().LevelText, "LV9");
  EXPECT_FALSE(hud->RightPanel().View().chatButtonVisible);
}

TEST_F(HudFixture, ComputerMatchTurnsAndTurnBanner) {
  match.mode = GameModes::PlayOnline;
  match.ai = true;
  hooks.roomPrize = [] { return 10000; };
  std::vector<bool> aimControls;  // the stick and guide switched on (true) or dimmed (false)
  hooks.setAimControls = [&](bool enable) { aimControls.push_back(enable); };
  Make();
  hud->SetLocalPlayer({"Me", 2, "UI/Avatar/avatar-default"});
  hud->Init();
  EXPECT_EQ(hud->View().prizeText, "10,000");
  EXPECT_TRUE(hud->View().prizeVisible);
  // The display itself starts the first turn on the match; nothing in this test calls OnTurnStart.
  EXPECT_EQ(match.turnStarts, (std::vector<Players>{Players::PlayerOne}));
  EXPECT_EQ(banners.Current(), "It's your turn");
  EXPECT_FALSE(GameInput::Inactive);
  // The computer's turn: controls off, the next turn started by the display.
  match.turn = Players::PlayerTwo;
  hud->OnTurnEnd(Players::PlayerOne);
  EXPECT_EQ(match.turnStarts.back(), Players::PlayerTwo);
  EXPECT_TRUE(GameInput::Inactive);
  EXPECT_FALSE(hud->View().powerSliderInteractable);
  // While a banner shows, "It's your turn" is not added.
  banners.Clear();
  banners.Enqueue("Computer pocketed cue ball");
  match.turn = Players::PlayerOne;
  hud->OnTurnEnd(Players::PlayerTwo);
  EXPECT_EQ(banners.Waiting(), 0u);
  EXPECT_FALSE(GameInput::Inactive);
  // On for the opening turn, off for the computer's, and on again when the turn returns.
  EXPECT_EQ(aimControls, (std::vector<bool>{true, false, true}));
}

TEST_F(HudFixture, OnTheEightInACallRoomOpensThePocketCallWithoutControls) {
  match.mode = GameModes::PlayOnline;
  match.potRoom = true;
  // Seven balls make a full group in eight-ball, so player one has just the eight left.
  match.credited[0] = Balls({1, 2, 3, 4, 5, 6, 7});
  Make();
  hud->OnGameStart(Players::PlayerOne);
  // Switched off by hand, so the later check shows that the turn start did not switch the controls
  // on. They come back only once the pocket has been called.
  GameInput::Inactive = true;
  hud->BeginTurnDisplay(Players::PlayerOne);
  EXPECT_TRUE(match.callPot);
  EXPECT_TRUE(hud->View().callPotTextVisible);
  EXPECT_TRUE(GameInput::Inactive);
  hud->OnPotCalled();
  EXPECT_FALSE(hud->View().callPotTextVisible);
  EXPECT_FALSE(GameInput::Inactive);
}

TEST_F(HudFixture, SpinSelectorMapsKnobToUnitDiscAndResetsAtTurnEnd) {
  Make();
  hud->Init();
  // The large disc has its centre at 100,100 and a radius of 50, the small indicator has its
  // centre at 10,10 and a radius of 5. A pointer at 110,130 gives 10/50 and 30/50, that is 0.2 and
  // 0.6.
  hud->Spin().SetLayout({100, 100}, 50, {10, 10}, 5);
  FakePointer ptr;
  hud->OnBtnSpinPressed();
  EXPECT_TRUE(GameInput::MoveSpin);
  ptr.released = true;  // the lift of the tap on the spin button
  hud->Update(&ptr);
  EXPECT_TRUE(hud->Spin().IsOpen());
  ptr = {};
  ptr.pressed = ptr.held = true;
  ptr.pos = {110, 130};
  hud->Update(&ptr);
  EXPECT_NEAR(hud->Spin().View().spinPosition.x, 0.2f, 1e-6f);
  EXPECT_NEAR(hud->Spin().View().spinPosition.y, 0.6f, 1e-6f);
  ptr.pressed = false;
  // 200 above the centre would be 4 radii, so it is cut to 1 and the indicator stands at 10 + 1 ×
  // 5 = 15.
  ptr.pos = {100, 300};  // dragged far above: kept on the rim
  hud->Update(&ptr);
  EXPECT_NEAR(hud->Spin().View().spinPosition.y, 1.0f, 1e-6f);
  EXPECT_NEAR(hud->Spin().View().indicator.y, 15.0f, 1e-5f);
  ptr.pos = {75, 100};
  hud->Update(&ptr);
  // The lift closes the selector and stores the last position, 25 left of the centre, as a spin of
  // -25/50 = -0.5.
  ptr.held = false;
  ptr.released = true;
  hud->Update(&ptr);
  EXPECT_FALSE(hud->Spin().IsOpen());
  EXPECT_FALSE(GameInput::MoveSpin);
  EXPECT_NEAR(GameInput::spin.x, -0.5f, 1e-6f);
  EXPECT_NEAR(GameInput::spin.y, 0.0f, 1e-6f);
  hud->OnTurnEnd(Players::PlayerOne);
  EXPECT_EQ(GameInput::spin, (Vector2{0, 0}));
  EXPECT_EQ(hud->Spin().View().knob, (Vector2{100, 100}));
}

TEST_F(HudFixture, SpinButtonDoesNothingWhileTheStickIsPulled) {
  Make();
  hud->Init();
  // With the stick drawn back a stroke is under way, so the press must not open the selector.
  GameInput::Pulled = true;
  hud->OnBtnSpinPressed();
  EXPECT_FALSE(hud->Spin().IsOpen());
}

TEST_F(HudFixture, MatchOverBannerEasesInThenResultsOpenAfterThreeSeconds) {
  match.mode = GameModes::PlayOnline;
  match.ai = true;
  Make();
  hud->SetGameStartAt(0.0);
  Run(100.0);
  hud->OnGameOver(Players::PlayerOne);
  // A reference, so the checks after each Run read the current values without fetching the banner
  // again.
  const auto& b = hud->MatchOverBanner();
  EXPECT_EQ(b.text, "YOU WIN!");
  EXPECT_FLOAT_EQ(b.scale, 5.0f);
  Run(0.25);
  // The scale goes from 5 to 1 in half a second. A steady change would be at 3 by now, so a value
  // above 4 tells the easing apart from it.
  EXPECT_GT(b.scale, 4.0f);  // ease-in-back: still near the start size halfway
  EXPECT_NEAR(b.textAlpha, 0.5f, 0.05f);
  Run(0.3);
  EXPECT_FLOAT_EQ(b.scale, 1.0f);
  EXPECT_EQ(resultsWinner, Players::None);
  // Brings the total to 3.05 seconds after the end, just past the 3 second delay. The match began
  // at 0 and ended at 100, so the reported time of 103 includes that delay.
  Run(2.5);
  EXPECT_EQ(resultsWinner, Players::PlayerOne);
  EXPECT_NEAR(resultsSeconds, 103.0, 0.05);
  // After the banner the racks no longer change.
  hud->Panel(Players::PlayerOne).SetBallData(BallType::Solid, Balls({1}), Balls({1}));
  EXPECT_FALSE(hud->Panel(Players::PlayerOne).IsFading());
}

TEST_F(HudFixture, LosingKeepsTheLayoutTextAndLastShotEnablesNothing) {
  Make();
  hud->Init();
  hud->OnGameOver(Players::PlayerTwo);
  hud->OnTurnEnd(Players::PlayerOne);  // raised after OnGameOver for the last shot
  EXPECT_EQ(hud->MatchOverBanner().text, "GAME OVER");
  EXPECT_TRUE(GameInput::Inactive);
}

TEST_F(HudFixture, PassAndPlayStrokeDisablesControlsAndPauseSetsPaused) {
  bool pauseOpened = false;
  hooks.openPausePage = [&] { pauseOpened = true; };
  Make();
  hud->Init();
  EXPECT_TRUE(hud->View().stickControlsVisible);
  EXPECT_FALSE(hud->Panel(Players::PlayerOne).View().levelVisible);
  hud->OnCueHit(0.5f, 1.0f);
  EXPECT_TRUE(GameInput::Inactive);
  // The stroke switched the controls off; in pass and play the end of the turn gives them straight
  // back, as the next player is also at this device.
  hud->OnTurnEnd(Players::PlayerOne);
  EXPECT_FALSE(GameInput::Inactive);
  hud->OnBtnPausePressed();
  EXPECT_TRUE(match.paused);
  EXPECT_TRUE(pauseOpened);
}

TEST_F(HudFixture, ChatBubblesGoToTheRightPanel) {
  match.mode = GameModes::PlayOnline;
  Make();
  // The local player has the second seat, so a sent message belongs on player two's panel and a
  // received emoji on player one's.
  hud->OnGameStart(Players::PlayerTwo);
  hud->OnMessageSent("gg");
  hud->EnableRecievedEmoji("smile");
  EXPECT_EQ(hud->Panel(Players::PlayerTwo).View().messageText, "gg");
  EXPECT_TRUE(hud->Panel(Players::PlayerOne).View().emojiBubbleVisible);
  EXPECT_FALSE(hud->Panel(Players::PlayerTwo).View().emojiBubbleVisible);
}

}  // namespace
}  // namespace orv::test

namespace orv::test {
namespace {

TEST(SchedulerTest, OddWaitsRunAtTheNextUpdateAndCancelledTasksNever) {
  ManualClock clock = SixtyHzClock();
  Scheduler s(clock);
  int ran = 0, cancelled = 0;
  // A negative or non-numeric wait counts as due at once, so both tasks run in the first Update.
  s.After(-1.0, [&] { ++ran; });
  s.After(std::numeric_limits<double>::quiet_NaN(), [&] { ++ran; });
  const auto h = s.After(0.5, [&] { ++cancelled; });
  // Runs at 0.1 seconds, before the task due at 0.5, which must then neither run nor remain in
  // PendingCount.
  s.After(0.1, [&] { s.Cancel(h); });
  // Scheduled from inside an update: first runs at the next one.
  s.After(0.0, [&] { s.After(0.0, [&] { ++ran; }); });
  s.Update();
  EXPECT_EQ(ran, 2);
  RunFor(clock, s, 1.0);
  EXPECT_EQ(ran, 3);
  EXPECT_EQ(cancelled, 0);
  EXPECT_EQ(s.PendingCount(), 0u);
}

TEST(SpinSelectorTest, NonNumericPointerPositionsAreIgnored) {
  ManualClock clock = SixtyHzClock();
  Scheduler s(clock);
  SpinSelector spin(s);
  spin.SetLayout({0, 0}, 10, {0, 0}, 1);
  // This test has no fixture to reset the shared input. Pulled has to be false, as a drawn stick
  // keeps the selector from opening.
  GameInput::Pulled = false;
  GameInput::spin = {};
  spin.Open();
  FakePointer p;
  p.released = true;
  spin.Update(p);  // the opening tap's lift
  p = {};
  p.held = true;
  // Only x is not a number; the valid y beside it must not let the pair through.
  p.pos = {std::numeric_limits<float>::quiet_NaN(), 3};
  spin.Update(p);
  p.held = false;
  p.released = true;
  // The lift stores the selector's position in GameInput::spin, so a bad value kept from the drag
  // would show up there.
  spin.Update(p);
  EXPECT_TRUE(std::isfinite(GameInput::spin.x));
  EXPECT_TRUE(std::isfinite(spin.View().spinPosition.x));
}

}  // namespace
}  // namespace orv::test
