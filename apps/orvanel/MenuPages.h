#pragma once
#include <functional>

#include "apps/orvanel/pages/MatchmakingPage.h"
#include "apps/orvanel/ui/Widgets.h"
#include "game/online/MatchMakerController.h"
#include "game/screens/UIManager.h"

namespace orv::app {

// What the menu pages ask of the game window.
struct MenuActions {
  std::function<void()> quit;
  // Online: matchmaking for a room of the room list (friendMode: host or join with a code).
  std::function<void(const Room& room, bool friendMode)> openRoom;
  // The matchmaking page while it is up, else null.
  std::function<MatchMakerController*()> matchMaker;
};

// What the menu pages remember between frames.
struct MenuState {
  // Offline a locked page's tab shows what that page needs without moving the pager (which holds
  // on pass and play); -1 when no such page is up.
  int lockedPage = -1;
  MatchmakingPageState matchmaking;
};

// The main menu on the whole screen: the profile bar (picture, name, "LV" badge, league,
// experience, coins), the page the pager is on, and the tab bar of the five pages. A page moves
// by its tab or by a sideways swipe over the page.
void DrawMenuPages(ui::Widgets& w, UIManager& ui, MenuState& state, const MenuActions& actions);

}  // namespace orv::app
