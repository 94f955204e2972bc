#pragma once
#include <string>

#include "apps/orvanel/MenuPages.h"
#include "apps/orvanel/ui/Widgets.h"
#include "game/screens/MultipageController.h"
#include "game/screens/UIManager.h"

// The pieces every menu page draws with, and one entry point per page. Each page lives in its own
// file under pages/; DrawMenuPages picks the one the pager is on and the open popup.
namespace orv::app {

// What a page is drawn with this frame.
struct PageContext {
  ui::Widgets& w;
  UIManager& ui;
  MenuState& state;
  const MenuActions& actions;
  const PagerView& pv;
  ui::Rect body;  // the space between the profile bar and the tab bar, in pixels
};

extern const char* const PAGE_NAMES[MenuPages::COUNT];
extern const ui::Icon PAGE_ICONS[MenuPages::COUNT];

// "#rrggbb" as a colour, else the fallback.
sdl::Rgba ParseColour(const std::string& hex, sdl::Rgba fallback);
// Draws the page's title and returns the column (at most maxWidth design pixels wide) under it.
ui::Rect PageColumn(ui::Widgets& w, ui::Rect body, const std::string& title, float maxWidth);

// The top bar: picture, name, "LV" badge, league, experience, coins, Quit.
void DrawProfileBar(ui::Widgets& w, const PagerView& pv, const MenuActions& actions);

// The pager's pages, by index.
void DrawLeaderboardsPage(PageContext& c);
void DrawStorePage(PageContext& c);
void DrawRoomsPage(PageContext& c);
void DrawEventsPage(PageContext& c);
void DrawPassAndPlayPage(PageContext& c);
// The matchmaking page over the whole screen while a room's search, host or join is under way.
void DrawMatchmakingPage(PageContext& c, MatchMakerController& mm);
// A page that needs the account offline (or is not there yet): says so, and leads to pass and play.
void DrawPlaceholderPage(PageContext& c, int page, bool offline);

// The open popup of the menus over the page; nothing when none is open.
void DrawMenuPopup(PageContext& c);

}  // namespace orv::app
