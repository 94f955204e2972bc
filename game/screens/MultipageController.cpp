/*
 * Moves the main menu between its pages and derives what the window draws from the page and the
 * offline flag. Every move ends in GoToPage, which checks only the range; whether the player may
 * move is decided earlier, in Swipe and OnBtnPage. OnPageChanged then sets the view's flags and
 * texts and calls the hooks, so offline must be set before the move.
 */
#include "game/screens/MultipageController.h"

#include "game/screens/StoreOpened.h"

namespace orv {

void MultipageController::Start(bool lastWasEvent, bool lastWasPassAndPlay, bool synced) {
  if (lastWasEvent) {
    GoToPage(MenuPages::EVENTS);
  } else if (lastWasPassAndPlay) {
    GoToPage(MenuPages::PASS_AND_PLAY);
  } else {
    GoToPage(view_.currentPage);
  }
  if (!synced) EnterOfflineMode();
}

void MultipageController::EnterOfflineMode() {
  view_.offline = true;
  GoToPage(MenuPages::PASS_AND_PLAY);
}

void MultipageController::LeaveOfflineMode() {
  if (!view_.offline) return;
  view_.offline = false;
  // Going to the same page again reruns OnPageChanged, which turns swiping and the mode buttons
  // back on.
  GoToPage(view_.currentPage);
}

void MultipageController::Swipe(int index) {
  if (!view_.enabled || !view_.swipeEnabled) return;
  GoToPage(index);
}

void MultipageController::OnBtnPage(int index) {
  if (!view_.enabled || (view_.offline && index != MenuPages::PASS_AND_PLAY)) return;
  GoToPage(index);
}

void MultipageController::OpenStore() {
  const int from = view_.currentPage;
  GoToPage(MenuPages::STORE);
  // Set after the move, because OnPageChanged resets backPage to -1 on each page change.
  if (from != MenuPages::STORE) view_.backPage = from;
}

void MultipageController::OnBtnBack() {
  if (view_.currentPage == MenuPages::STORE && view_.backPage >= 0) GoToPage(view_.backPage);
}

void MultipageController::GoToPage(int index) {
  if (index < 0 || index >= MenuPages::COUNT) return;
  view_.currentPage = index;
  OnPageChanged(index);
}

void MultipageController::OnPageChanged(int index) {
  // Offline, swipeEnabled is left as it was, so the store opened from pass and play still cannot
  // be swiped away.
  if (!view_.offline) {
    view_.swipeEnabled = true;
    view_.modeButtonsEnabled = true;
  }
  if (index == MenuPages::LEADERBOARDS && hooks_.openCoinsLeaderboard) hooks_.openCoinsLeaderboard();
  if (index == MenuPages::EVENTS) {
    view_.eventsDotVisible = false;
    if (hooks_.markEventsViewed) hooks_.markEventsViewed();
  } else if (hooks_.forgetEventScroll) {
    hooks_.forgetEventScroll();
  }
  if (index == MenuPages::ROOMS) {
    if (hooks_.scrollRoomsToPreferred) hooks_.scrollRoomsToPreferred();
  } else if (hooks_.scrollRoomsToFirst) {
    hooks_.scrollRoomsToFirst();
  }
  if (index == MenuPages::PASS_AND_PLAY && view_.offline) {
    view_.swipeEnabled = false;
    view_.modeButtonsEnabled = false;
  } else if (view_.offline) {
    // Offline on another page (the store opened from pass and play): the mode buttons lead back.
    view_.modeButtonsEnabled = true;
  }
  view_.passAndPlayPictureVisible = index == MenuPages::PASS_AND_PLAY;
  view_.backPage = -1;
  view_.storeText = index == MenuPages::STORE && view_.offline ? STORE_OFFLINE_TEXT : "";
  if (hooks_.storeOpened) hooks_.storeOpened(index == MenuPages::STORE);
  else RecordStoreOpened(index == MenuPages::STORE);
  // Skipped on the events page, whose dot was just put out above.
  if (index != MenuPages::EVENTS && hooks_.refreshEventsDot) hooks_.refreshEventsDot();
}

}  // namespace orv
