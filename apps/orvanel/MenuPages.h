#pragma once
#include <functional>

#include "apps/orvanel/pages/SettingsPopup.h"
#include "apps/orvanel/pages/ProfilePagesState.h"
#include "apps/orvanel/pages/SocialPanels.h"
#include "apps/orvanel/pages/StorePage.h"
#include "apps/orvanel/ui/Widgets.h"
#include "game/screens/UIManager.h"

namespace orv {
class SettingsController;
class InAppPurchaseManager;
}

namespace orv::app {

// What the menu pages ask of the game window.
struct MenuActions {
  std::function<void()> quit;
  // A match against the computer in the room with this id.
  std::function<void(int roomId)> playComputer;
  SettingsController* settings = nullptr;  // the settings popup's account part; null: no Settings button
  std::function<void()> openProfile;  // the profile popup, from the profile bar's picture
  // Friends: host a friend room and invite this friend; join an accepted invitation's room.
  std::function<void(const std::string& friendId)> inviteFriend;
  std::function<void(int32_t roomId, const std::string& inviterId)> joinInvitation;
  InAppPurchaseManager* store = nullptr;  // the store page's purchases; nullptr offline
};

// What the menu pages remember between frames.
struct MenuState {
  // Offline a locked page's tab shows what that page needs without moving the pager (which holds
  // on pass and play); -1 when no such page is up.
  int lockedPage = -1;
  SettingsPopupState settings;
  ProfilePagesState profile;  // the cue panel, profile, rewards and name prompt
  SocialMenuState social;
  StorePageState store;
};

// The main menu on the whole screen: the profile bar (picture, name, "LV" badge, league,
// experience, coins), the page the pager is on, and the tab bar of the five pages. A page moves
// by its tab or by a sideways swipe over the page.
void DrawMenuPages(ui::Widgets& w, UIManager& ui, MenuState& state, const MenuActions& actions);

}  // namespace orv::app
