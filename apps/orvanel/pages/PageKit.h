#pragma once
#include <string>

#include "apps/orvanel/MenuPages.h"
#include "apps/orvanel/ui/Widgets.h"
#include "game/screens/MultipageController.h"
#include "game/screens/UIManager.h"
#include "game/social/FriendsManager.h"

// The pieces every menu page draws with, and one entry point per page. Each page lives in its own
// file under pages/; DrawMenuPages picks the one the pager is on and the open popup.
namespace orv {
class InAppPurchaseManager;
}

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
// A page that needs the account offline (or is not there yet): says so, and leads to pass and play.
void DrawPlaceholderPage(PageContext& c, int page, bool offline);

// The store's confirmation popup while a purchase waits at its payment step.
void DrawPaymentPopup(PageContext& c, InAppPurchaseManager& store);
// The main menu's free-coins button, drawn only while a rewarded video can be played.
void DrawFreeCoinsButton(ui::Widgets& w, ui::Rect r);
// A rewarded advertisement being played, over everything; nothing when none is.
void DrawAdPlayer(ui::Widgets& w);

// The open popup of the menus over the page; nothing when none is open.
void DrawMenuPopup(PageContext& c);
void DrawSettingsPopup(PageContext& c);
// The player's own popups: the cue panel, the profile with its achievements, the rewards.
void DrawCueSticksPopup(PageContext& c);
void DrawPlayerStatsPopup(PageContext& c);
void DrawRewardScreenPopup(PageContext& c);
// The name prompt, over the menus while it is open; true while it is.
bool DrawNamePrompt(PageContext& c);
// The frame of one of those popups, sized to the screen's shape, with its Close button; returns
// the space for its content. Notes the popup's opening time in the state.
ui::Rect ProfilePopupFrame(PageContext& c, const std::string& title);
// The cue panel over a paused match (opened from the pause page), to switch to an owned cue.
void DrawMatchCuePanel(ui::Widgets& w, UIManager& ui, MenuState& state);
// The achievement-unlocked banner over every scene.
void DrawAchievementBanner(ui::Widgets& w, const AchievementBannerView& v);

// Friends and chat (pages/SocialPages.cpp): the profile bar's buttons and the open panel; whether
// they cover the page; the challenge popup; a leaderboard row's friend mark and its button.
void DrawSocialMenus(PageContext& c);
bool SocialCoversPage(const MenuState& state, UIManager& ui);
void DrawChallengePage(PageContext& c);
FriendMark LeaderboardFriendMark(PageContext& c, const std::string& playerId);
void LeaderboardFriendAction(PageContext& c, const std::string& playerId);

}  // namespace orv::app
