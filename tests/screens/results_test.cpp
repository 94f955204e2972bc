/*
 * Checks the page shown after a match, with the economy, the backend and the match replaced by
 * fakes. Opening the page with a winner ends the match, settles the result through the economy and
 * starts a count-up of about three seconds on the scheduler; the tests then advance the clock and
 * read the view. The players have to be set before the winner. Online, the local player is in slot
 * 2 and the opponent in slot 1, while a shared-device match puts player one in slot 1.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/screens/GameOverController.h"

namespace orv::test {
namespace {

// Holds a before and an after value for level and rank. OnGameOver switches to the after values,
// which lets the page notice a level or league change by comparing the two.
struct FakeEconomy : IResultsEconomy {
  RoomCost room{500, 2, false};
  int fullBid = 0, chips = 1000, xpWin = 40, xpLose = 10, level = 3, levelAfter = 3;
  std::string rank = "BRONZE", rankAfter = "BRONZE";
  bool leagueUpdated = false;
  int xp = 0;
  std::vector<std::tuple<Players, int, int>> games;
  void OnGameOver(Players w, int roomId, int balls) override {
    games.emplace_back(w, roomId, balls);
    // Player one is the local player here, so any other winner earns the loser's XP.
    xp = w == Players::PlayerOne ? xpWin : xpLose;
    level = levelAfter;
    rank = rankAfter;
  }
  int XPForCurrentRoom() const override { return xp; }
  int CurrentLevel() const override { return level; }
  std::string CurrentRank() const override { return rank; }
  bool IsLeagueUpdated() const override { return leagueUpdated; }
  void SetLeagueUpdated(bool v) override { leagueUpdated = v; }
  RoomCost GetOnlineRoomDetails(int) const override { return room; }
  int FullBidRoomEntryFee() const override { return fullBid; }
  int Chips() const override { return chips; }
  std::vector<int> prizes;
  void GivePrizeAmountToWinner(int p) override {
    prizes.push_back(p);
    // The balance really grows, because the rematch check reads it after the prize has been paid.
    chips += p;
  }
};

struct FakeBackend : IResultsBackend {
  int adAmount = -1;
  bool adAvailable = true;
  std::vector<std::pair<std::string, float>> analytics;
  void UpdateAnalytics(const std::string& e, const std::map<std::string, float>& f) override {
    // at() throws when the "time" entry is missing, so an event without it fails the test.
    analytics.emplace_back(e, f.at("time"));
  }
  bool IsRewardedVideoAvailable() const override { return adAvailable; }
  void ShowRewardedVideo(int amount) override { adAmount = amount; }
};

// The page is given pointers to the economy and the backend and uses the scheduler, so it is
// declared last and destroyed first.
struct ResultsFixture : ::testing::Test {
  ScopedMemorySettingsStore settings;
  ManualClock clock = SixtyHzClock();
  Scheduler sched{clock};
  FakeMatch match;
  NotificationQueue banners{sched};
  FakeEconomy economy;
  FakeBackend backend;
  bool tableOff = false;
  std::unique_ptr<GameOverController> page;

  // The default is an online match against the computer in which the local player dropped 5 balls;
  // tests override what they need.
  void SetUp() override {
    match.mode = GameModes::PlayOnline;
    match.ai = true;
    match.byMe[0] = 5;
  }
  // Builds a new page for every call, so a test can open several in a loop; the fakes keep their
  // state in between.
  void Open(Players winner) {
    GameOverHooks hooks;
    hooks.switchTableOff = [this] { tableOff = true; };
    page = std::make_unique<GameOverController>(sched, match, banners, &economy, &backend, hooks);
    page->SetPlayers(Players::PlayerOne, {"Me", 3, "me.png"}, {"Guest4821", 5, "cpu.png"});
    page->SetPostMatchData(winner);
  }
};

TEST_F(ResultsFixture, ComputerMatchWonCountsThePrizeUpAndPaysIt) {
  // A banner still showing from the match must be gone once the page opens.
  banners.Enqueue("left over");
  Open(Players::PlayerOne);
  const auto& v = page->View();
  EXPECT_TRUE(match.gameOver);
  EXPECT_FALSE(banners.IsShowing());
  EXPECT_TRUE(tableOff);
  ASSERT_EQ(economy.games.size(), 1u);
  EXPECT_EQ(economy.games[0], std::make_tuple(Players::PlayerOne, 1, 5));
  EXPECT_TRUE(v.slot2.winner);
  EXPECT_FALSE(v.slot1.winner);
  EXPECT_EQ(v.slot1.name, "Guest4821");
  EXPECT_EQ(v.slot1.levelText, "LV5");
  EXPECT_EQ(v.slot1.coinsText, "0");
  EXPECT_EQ(v.xpText, "+40 XP");
  // The prize, 500 x 2, is paid on opening; the count-up that follows is display only.
  EXPECT_EQ(economy.prizes, std::vector<int>{1000});
  EXPECT_EQ(v.shareString,
            std::string("Hey! I just won in Orvanel Pool. Visit ") + GameOverController::DOWNLOAD_ADDRESS +
                " for downloading the game.");
  EXPECT_TRUE(v.adOfferVisible);
  EXPECT_EQ(v.adMultiplierText, "x1.5");
  // Halfway through the three seconds the winner's coins have climbed to 500 and the pot has
  // fallen to 500.
  RunFor(clock, sched, 1.5);
  EXPECT_EQ(v.slot2.coinsText, "500");
  EXPECT_EQ(v.PrizeChips, "500");
  EXPECT_FALSE(v.continueVisible);
  // 3.1 s in total, just past the end: only now does the pot disappear and the continue button
  // show.
  RunFor(clock, sched, 1.6);
  EXPECT_EQ(v.slot2.coinsText, "1,000");
  EXPECT_FALSE(v.potVisible);
  EXPECT_TRUE(v.continueVisible);
  EXPECT_FALSE(v.rematchVisible);  // never against the computer
  EXPECT_FALSE(v.addFriendVisible);
}

TEST_F(ResultsFixture, LostMatchShowsThePrizeOnTheWinnersSideAndPaysNothing) {
  Open(Players::PlayerTwo);
  const auto& v = page->View();
  EXPECT_TRUE(v.slot1.winner);
  EXPECT_EQ(v.slot2.coinsText, "0");
  EXPECT_EQ(v.xpText, "+10 XP");
  EXPECT_TRUE(economy.prizes.empty());
  EXPECT_FALSE(v.adOfferVisible);
  RunFor(clock, sched, 3.1);
  // The winner's side still counts up to the full prize, although the local player is paid
  // nothing.
  EXPECT_EQ(v.slot1.coinsText, "1,000");
}

TEST_F(ResultsFixture, FullBidPrizeUsesTheBalanceButTheAdUsesTheRoomFee) {
  economy.room = {10000, 2, true};
  economy.fullBid = 25000;
  Open(Players::PlayerOne);
  // The prize uses the full-bid fee: 25,000 x 2 = 50,000, where the room's own fee would give
  // 20,000.
  EXPECT_EQ(page->Prize(), 50000);
  RunFor(clock, sched, 3.1);
  EXPECT_EQ(page->View().slot2.coinsText, "50,000");
  page->BtnIncreaseCoinsPressed();
  EXPECT_FALSE(page->View().adOfferVisible);
  // Half of the room's 10,000 fee; half of the full-bid fee would have been 12,500.
  EXPECT_EQ(backend.adAmount, 5000);
  page->OnAdCompleted();
  EXPECT_EQ(page->View().slot2.coinsText, "25,000");
}

TEST_F(ResultsFixture, EventMatchShowsNoCoinsAndContinuesAtOnce) {
  // With no coins to count there is no animation to wait for, so the continue button shows at
  // once. XP is still shown.
  match.tournament = true;
  Open(Players::PlayerOne);
  const auto& v = page->View();
  EXPECT_FALSE(v.slot2.coinsVisible);
  EXPECT_FALSE(v.potVisible);
  EXPECT_TRUE(v.continueVisible);
  EXPECT_FALSE(page->IsCounting());
  EXPECT_TRUE(economy.prizes.empty());
  EXPECT_FALSE(v.adOfferVisible);
  EXPECT_TRUE(v.xpVisible);
}

// PlayOnline maps to two event names, and the tournament flag decides between them.
TEST_F(ResultsFixture, MatchLengthIsReportedUnderTheModesEventName) {
  struct Case {
    GameModes mode;
    bool tournament;
    const char* name;
  };
  for (const auto& c : {Case{GameModes::PassAndPlay, false, "PassNPlay"}, Case{GameModes::PlayOnline, true, "VsTournament"},
                        Case{GameModes::PlayOnline, false, "Vs"}}) {
    // The backend is shared by all the pages of this loop, so earlier events have to be cleared
    // for the count of one to hold.
    backend.analytics.clear();
    match.mode = c.mode;
    match.tournament = c.tournament;
    Open(Players::PlayerTwo);
    page->SetGameplayTime(61.25);
    ASSERT_EQ(backend.analytics.size(), 1u);
    EXPECT_EQ(backend.analytics[0].first, c.name);
    EXPECT_FLOAT_EQ(backend.analytics[0].second, 61.25f);
  }
}

TEST_F(ResultsFixture, LevelUpThenLeagueUpPopups) {
  // Level and rank both change, so two popups are due: the level first, and the league once that
  // is confirmed. The page's background stays hidden until the last one closes.
  economy.levelAfter = 4;
  economy.rankAfter = "silver";
  Open(Players::PlayerOne);
  EXPECT_TRUE(page->View().levelUpPopupVisible);
  EXPECT_EQ(page->View().levelUpText, "4");
  EXPECT_FALSE(page->View().backgroundVisible);
  EXPECT_TRUE(economy.leagueUpdated);
  page->BtnOkPopup();
  EXPECT_TRUE(page->View().leagueUpPopupVisible);
  EXPECT_EQ(page->View().leagueUpText, "SILVER");
  // The flag is raised when the page opens and cleared as the league popup takes over, so it is
  // used up once.
  EXPECT_FALSE(economy.leagueUpdated);
  page->BtnOkLeaguePopup();
  EXPECT_TRUE(page->View().backgroundVisible);
}

TEST_F(ResultsFixture, LevelUpWithinTheLeagueClosesBackToThePage) {
  // Only the level changes, so confirming it leads straight back to the page.
  economy.levelAfter = 4;
  Open(Players::PlayerTwo);
  EXPECT_FALSE(economy.leagueUpdated);
  page->BtnOkPopup();
  EXPECT_FALSE(page->View().leagueUpPopupVisible);
  EXPECT_TRUE(page->View().backgroundVisible);
}

TEST_F(ResultsFixture, RematchOnlyWhenTheBalanceExceedsTheFee) {
  match.ai = false;
  // Prize factor 1: after the win the balance is the balance before plus the fee.
  struct Case {
    int before;
    bool rematch;
  };
  // From 0, the balance after the win is 1,000, equal to the fee and not enough; from 1 it is
  // 1,001 and the rematch is offered.
  for (const Case c : {Case{0, false}, Case{1, true}}) {
    // Set again each round because the previous win added its prize to the same balance.
    economy.chips = c.before;
    economy.room = {1000, 1, false};
    Open(Players::PlayerOne);
    EXPECT_FALSE(page->View().rematchVisible);  // only once the count-up is over
    RunFor(clock, sched, 3.1);
    EXPECT_EQ(page->View().rematchVisible, c.rematch) << c.before;
  }
}

TEST_F(ResultsFixture, PassAndPlayShowsNamesAndWinnerAndSettlesNothing) {
  match.mode = GameModes::PassAndPlay;
  match.ai = false;
  Open(Players::PlayerTwo);
  const auto& v = page->View();
  // The names come from the match, not from the "Me" and "Guest4821" that Open passes in.
  EXPECT_EQ(v.slot1.name, "Ann");
  EXPECT_EQ(v.slot2.name, "Bob");
  // Player two is in slot 2 here, whereas online the same winner is marked in slot 1.
  EXPECT_TRUE(v.slot2.winner);
  EXPECT_FALSE(v.slot1.winner);
  EXPECT_FALSE(v.slot1.coinsVisible);
  EXPECT_FALSE(v.xpVisible);
  EXPECT_FALSE(v.rematchVisible);
  EXPECT_TRUE(v.continueVisible);
  EXPECT_TRUE(economy.games.empty());
  EXPECT_TRUE(economy.prizes.empty());
}

TEST_F(ResultsFixture, RematchMessagesAndBubbles) {
  match.ai = false;
  int playAgain = 0, ack = 0, load = 0;
  GameOverHooks hooks;
  hooks.sendPlayAgain = [&] { ++playAgain; };
  hooks.sendPlayAgainAck = [&] { ++ack; };
  hooks.loadPlayAgainScene = [&] { ++load; };
  // Built by hand because Open does not install the rematch hooks.
  page = std::make_unique<GameOverController>(sched, match, banners, &economy, &backend, hooks);
  page->SetPlayers(Players::PlayerOne, {"Me", 3, ""}, {"Rival", 5, ""});
  page->SetPostMatchData(Players::PlayerTwo);
  page->OnOpponentWantsToPlayAgain();
  EXPECT_EQ(page->View().rematchResponseText, "Rival wants to play again...");
  // The opponent has already asked, so the press sends an acknowledgement instead of a request of
  // its own. The next scene loads about two seconds later, and once only.
  page->BtnPlayAgain();
  page->BtnPlayAgain();  // disabled after the first press
  EXPECT_EQ(ack, 1);
  EXPECT_EQ(playAgain, 0);
  RunFor(clock, sched, 2.1);
  EXPECT_EQ(load, 1);
  page->OnMessageSent("gg");
  EXPECT_TRUE(page->View().slot1.messageBubbleVisible);
  RunFor(clock, sched, 3.1);
  EXPECT_FALSE(page->View().slot1.messageBubbleVisible);
}

}  // namespace
}  // namespace orv::test
