#pragma once
#include <functional>
#include <string>

#include "game/screens/ScreenTypes.h"

namespace orv {

// What the window draws of the main menu's pager of five pages.
struct PagerView {
  int currentPage = MenuPages::ROOMS;
  bool enabled = true;             // off while the tutorial runs
  bool swipeEnabled = true;
  bool offline = false;            // the online parts are greyed out
  bool modeButtonsEnabled = true;  // the buttons that jump to the other modes
  bool passAndPlayPictureVisible = false;
  bool eventsDotVisible = false;
  int backPage = -1;               // where the store's Back button leads; -1: no Back button
  std::string storeText;           // what the store page offers, shown on it; empty elsewhere
};

// What a page change asks of the pages; every hook is optional.
struct PagerHooks {
  std::function<void()> openCoinsLeaderboard;
  std::function<void()> markEventsViewed;      // and scroll to the preferred event
  std::function<void()> forgetEventScroll;
  std::function<void()> scrollRoomsToPreferred;
  std::function<void()> scrollRoomsToFirst;
  std::function<void(bool)> storeOpened;       // the timed "StoreOpened" event opens or closes
  std::function<void()> refreshEventsDot;
};

// The main menu's pager: leaderboards, store, rooms, events, pass and play. Offline it greys the
// online parts and holds on the pass-and-play page, the only mode that needs no connection.
class MultipageController {
 public:
  // Offline the store sells nothing; its page says where coins come from.
  static constexpr const char* STORE_OFFLINE_TEXT =
      "Coins are earned by winning matches. The store needs an online account: sign in to buy coins.";

  explicit MultipageController(PagerHooks hooks = {}) : hooks_(std::move(hooks)) {}

  // The pager starts: back on the page of the last match's mode; offline when not synchronised.
  void Start(bool lastWasEvent, bool lastWasPassAndPlay, bool synced);
  // Greys the online parts and moves to the pass-and-play page.
  void EnterOfflineMode();
  // Back to the online state (the connection came back); the page stays.
  void LeaveOfflineMode();
  // The player swiped or a button moved the pager; indices outside 0..4 are ignored.
  void GoToPage(int index);
  // A swipe: refused while swiping is off.
  void Swipe(int index);
  // A page's own button: refused while the pager is off (the tutorial); offline only the
  // pass-and-play page is reachable, from any page.
  void OnBtnPage(int index);
  // A page found too few coins: the store opens, with a Back button to that page. It works
  // offline too, where swiping is off.
  void OpenStore();
  // The store's Back button: to the page that opened the store.
  void OnBtnBack();
  void SetEnabled(bool enabled) { view_.enabled = enabled; }
  void SetHooks(PagerHooks hooks) { hooks_ = std::move(hooks); }
  void SetEventsDot(bool visible) { view_.eventsDotVisible = visible && view_.currentPage != MenuPages::EVENTS; }

  const PagerView& View() const { return view_; }

 private:
  void OnPageChanged(int index);

  PagerHooks hooks_;
  PagerView view_;
};

}  // namespace orv
