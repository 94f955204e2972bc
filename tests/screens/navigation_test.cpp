/*
 * Drives the pager, the popup controller and the loading overlay one at a time and reads back
 * their state after each step. The hooks set in the pager fixture append a word to one shared
 * list, so a test sees which side effects a page change had and in what order. The popup and
 * overlay tests run on a manual clock, and RunFor moves it to just before and just after each time
 * limit.
 */
#include <gtest/gtest.h>

#include "Fakes.h"
#include "game/screens/MultipageController.h"
#include "game/screens/OverlayManager.h"
#include "game/screens/PopupViewController.h"

namespace orv::test {
namespace {

struct PagerFixture : ::testing::Test {
  std::vector<std::string> calls;
  // The list is declared before the pager, so it already exists when Hooks() hands out lambdas
  // that push to it, and it is destroyed after the pager.
  MultipageController pager{Hooks()};
  PagerHooks Hooks() {
    PagerHooks h;
    h.openCoinsLeaderboard = [this] { calls.push_back("leaderboard"); };
    h.markEventsViewed = [this] { calls.push_back("eventsViewed"); };
    h.forgetEventScroll = [this] { calls.push_back("forgetEvents"); };
    h.scrollRoomsToPreferred = [this] { calls.push_back("roomsPreferred"); };
    h.scrollRoomsToFirst = [this] { calls.push_back("roomsFirst"); };
    h.storeOpened = [this](bool open) { calls.push_back(open ? "storeOpen" : "storeClosed"); };
    h.refreshEventsDot = [this] { calls.push_back("eventsDot"); };
    return h;
  }
};

TEST_F(PagerFixture, EachPageChangeDoesItsWork) {
  struct Case {
    int page;
    std::vector<std::string> calls;
  };
  // The comparison is order-sensitive, and one pager walks all rows, so each row starts on the
  // page the row before it left. Page 3 marks the events as viewed where the others forget the
  // event scroll and refresh the dot. The store hook runs on each change, even between two pages
  // that are not the store: going from 2 to 3 reports storeClosed again.
  const Case cases[] = {
      {0, {"leaderboard", "forgetEvents", "roomsFirst", "storeClosed", "eventsDot"}},
      {1, {"forgetEvents", "roomsFirst", "storeOpen", "eventsDot"}},
      {2, {"forgetEvents", "roomsPreferred", "storeClosed", "eventsDot"}},
      {3, {"eventsViewed", "roomsFirst", "storeClosed"}},
      {4, {"forgetEvents", "roomsFirst", "storeClosed", "eventsDot"}},
  };
  for (const auto& c : cases) {
    calls.clear();
    pager.GoToPage(c.page);
    EXPECT_EQ(calls, c.calls) << c.page;
    EXPECT_EQ(pager.View().passAndPlayPictureVisible, c.page == 4) << c.page;
    EXPECT_TRUE(pager.View().swipeEnabled);
  }
  // Indexes outside 0 to 4 are ignored: no hook runs and the page stays at 4, where the last row
  // left it.
  calls.clear();
  pager.GoToPage(5);
  pager.GoToPage(-1);
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(pager.View().currentPage, 4);
}

TEST_F(PagerFixture, StartReturnsToTheLastMatchsPage) {
  struct Case {
    bool event, passAndPlay, synced;
    int page;
    bool locked;
  };
  const Case cases[] = {
      {true, false, true, MenuPages::EVENTS, false},
      {false, true, true, MenuPages::PASS_AND_PLAY, false},
      {false, false, true, MenuPages::ROOMS, false},
      {true, false, false, MenuPages::PASS_AND_PLAY, true},  // offline always holds on pass and play
  };
  for (const auto& c : cases) {
    // A new pager for each row, built without hooks, so no earlier page influences Start and the
    // page changes have to work with no callbacks set.
    MultipageController p;
    p.Start(c.event, c.passAndPlay, c.synced);
    EXPECT_EQ(p.View().currentPage, c.page);
    EXPECT_EQ(!p.View().swipeEnabled, c.locked);
    EXPECT_EQ(p.View().offline, !c.synced);
  }
}

TEST_F(PagerFixture, OfflineTheStoreCanBeReachedAndLeftByTheModeButtons) {
  // Offline, neither a swipe nor a mode button leaves pass and play.
  pager.EnterOfflineMode();
  pager.Swipe(MenuPages::ROOMS);
  pager.OnBtnPage(MenuPages::ROOMS);
  EXPECT_EQ(pager.View().currentPage, MenuPages::PASS_AND_PLAY);
  // Opening the store is the way around that lock. It enables the mode buttons so the player can
  // get out again and remembers the page to return to, while swiping stays off.
  pager.OpenStore();  // the play button found too few coins
  EXPECT_EQ(pager.View().currentPage, MenuPages::STORE);
  EXPECT_TRUE(pager.View().modeButtonsEnabled);
  EXPECT_FALSE(pager.View().swipeEnabled);
  EXPECT_EQ(pager.View().backPage, MenuPages::PASS_AND_PLAY);
  EXPECT_EQ(pager.View().storeText, MultipageController::STORE_OFFLINE_TEXT);
  // Going back restores the locked state: buttons off and the offline text cleared.
  pager.OnBtnBack();
  EXPECT_EQ(pager.View().currentPage, MenuPages::PASS_AND_PLAY);
  EXPECT_FALSE(pager.View().modeButtonsEnabled);
  EXPECT_TRUE(pager.View().storeText.empty());
  pager.OnBtnBack();  // no store open: nothing to go back from
  EXPECT_EQ(pager.View().currentPage, MenuPages::PASS_AND_PLAY);

  // Online the store reached by its own button has no Back button and no offline text.
  MultipageController online;
  online.OnBtnPage(MenuPages::STORE);
  EXPECT_EQ(online.View().currentPage, MenuPages::STORE);
  EXPECT_EQ(online.View().backPage, -1);
  EXPECT_TRUE(online.View().storeText.empty());
  online.OpenStore();  // already there: Back would lead nowhere new
  EXPECT_EQ(online.View().backPage, -1);
  online.SetEnabled(false);
  online.Swipe(MenuPages::ROOMS);
  online.OnBtnPage(MenuPages::ROOMS);
  EXPECT_EQ(online.View().currentPage, MenuPages::STORE);  // the tutorial disables the pager
}

TEST(Popups, OneAtATimeAndThePauseSlidesAway) {
  ScopedMemorySettingsStore settings;
  ManualClock clock = SixtyHzClock();
  Scheduler s(clock);
  PopupViewController popups(s);
  popups.EnablePopupOfType(PopupType::NewsScreen);
  // A new popup replaces the current one and nothing is stacked: when the pause closes below, the
  // result is None and the news screen does not come back.
  popups.EnablePopupOfType(PopupType::PauseScreen);
  EXPECT_EQ(popups.Current(), PopupType::PauseScreen);
  popups.OnPopupButtonBack();
  // The pause stays current while it slides. At 0.25 s the slide is about half done, so it takes
  // about 0.5 s, and at 0.55 s the popup is gone.
  RunFor(clock, s, 0.25);
  EXPECT_EQ(popups.Current(), PopupType::PauseScreen);
  EXPECT_NEAR(popups.Slide(), 0.5f, 0.05f);
  RunFor(clock, s, 0.3);
  EXPECT_EQ(popups.Current(), PopupType::None);
  popups.EnablePopupOfType(PopupType::CueSticks);
  popups.OnPopupButtonBack();
  EXPECT_EQ(popups.Current(), PopupType::None);  // others close at once
  popups.EnablePopupOfType(PopupType::VoiceChatAlert);
  popups.ResetPopups();
  EXPECT_EQ(popups.Current(), PopupType::VoiceChatAlert);  // not among the popups a reset closes
  popups.EnablePopupOfType(PopupType::RewardScreen);
  popups.ResetPopups();
  EXPECT_EQ(popups.Current(), PopupType::None);
}

TEST(Overlay, QuoteRefreshesOnlyAfterFiveSecondsAndToastsExpire) {
  ManualClock clock = SixtyHzClock();
  Scheduler s(clock);
  // Counts how often a quote was requested, so an unchanged "quote 1" proves that the old text was
  // reused.
  int n = 0;
  OverlayManager overlay(s, [&] { return "quote " + std::to_string(++n); });
  overlay.ShowLoading();
  EXPECT_EQ(overlay.View().quoteText, "quote 1");
  RunFor(clock, s, 4.0);
  overlay.ShowLoading();
  EXPECT_EQ(overlay.View().quoteText, "quote 1");
  // Now 5.5 s have passed since the first quote. The call at 4 s did not restart the wait, or only
  // 1.5 s would count here and the quote would stay.
  RunFor(clock, s, 1.5);
  overlay.ShowLoading();
  EXPECT_EQ(overlay.View().quoteText, "quote 2");
  overlay.Toast("CONNECT TO INTERNET FIRST!!!", 2.0f);
  RunFor(clock, s, 1.9);
  EXPECT_TRUE(overlay.View().toastVisible);
  RunFor(clock, s, 0.2);
  EXPECT_FALSE(overlay.View().toastVisible);
}

}  // namespace
}  // namespace orv::test
