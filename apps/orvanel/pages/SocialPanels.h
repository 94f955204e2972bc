#pragma once
// The friends list, the world and private chat, and the challenge popup: drawn from the chat
// component and the friends list the window keeps while online. They take the widgets and their
// own state only, so a tool can draw them without the rest of the menus.
#include <functional>
#include <string>

#include "apps/orvanel/ui/Widgets.h"
#include "game/social/ChatComponent.h"
#include "game/social/FriendsController.h"

namespace orv::app {

struct SocialMenuState {
  ChatComponent* chat = nullptr;        // the window's, while online
  FriendsController* friends = nullptr;
  enum class Panel { None, Friends, WorldChat, Private } panel = Panel::None;
  float openedAt = -1.0f;     // when the panel began sliding in (far past: fully in)
  std::string with, withName;  // the private chat's friend
  std::string draft;          // what is being typed in the chat
  std::string notice;         // the last answer to an action ("Friend request sent")
  size_t friendsFirst = 0;    // the first row of the friends list's page
  float popupOpenedAt = -1.0f;
};

struct SocialActions {
  // Host the friend room and invite this friend into it.
  std::function<void(const std::string& friendId)> invite;
  // An invitation was accepted: join the inviter's room in the room with this catalogue id.
  std::function<void(int32_t roomId, const std::string& inviterId)> joinInvitation;
};

void OpenSocialPanel(SocialMenuState& s, SocialMenuState::Panel panel, float now);
// Whether a panel covers the page (its controls do not answer under it).
bool SocialPanelOpen(const SocialMenuState& s);
// Something waits to be read: world lines, private messages or a request to answer.
bool SocialUnread(const SocialMenuState& s);
bool FriendsNeedAnswer(const SocialMenuState& s);

// Where the profile bar leaves room for the two buttons: beside the coins in landscape, on the
// title row in portrait.
ui::Rect SocialButtonsArea(ui::Widgets& w, int coins);
// The profile bar's Friends and Chat buttons, with their dots, inside area.
void DrawSocialButtons(ui::Widgets& w, SocialMenuState& s, ui::Rect area);
// The open panel, sliding in from the right over the page between the bars.
void DrawSocialPanel(ui::Widgets& w, SocialMenuState& s, const SocialActions& actions, ui::Rect body);
void DrawFriendsPanel(ui::Widgets& w, SocialMenuState& s, const SocialActions& actions, ui::Rect r);
void DrawChatPanel(ui::Widgets& w, SocialMenuState& s, ui::Rect r);
// The oldest waiting notice as the challenge popup; false once none waits.
bool DrawChallengePopup(ui::Widgets& w, SocialMenuState& s, const SocialActions& actions);

}  // namespace orv::app
