#include "apps/orvanel/pages/PageKit.h"
#include "apps/orvanel/pages/SocialPanels.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/screens/SettingsController.h"

namespace orv::app {

bool SocialCoversPage(const MenuState& state, UIManager& ui) {
  return SocialPanelOpen(state.social) || ui.Popups().Current() == PopupType::ChallengePopUp;
}

void DrawSocialMenus(PageContext& c) {
  SocialMenuState& s = c.state.social;
  if (!s.chat) return;  // offline: no friends, no chat
  // A waiting notice opens the challenge popup over everything, once no other popup is open.
  if (!s.chat->Challenges().empty() && c.ui.Popups().Current() == PopupType::None)
    c.ui.Popups().EnablePopupOfType(PopupType::ChallengePopUp);
  // Under any popup (the challenge too) or the settings the buttons and panels do not answer.
  c.w.SetBlocked(c.ui.Popups().Current() != PopupType::None || (c.actions.settings && c.actions.settings->View().open));
  DrawSocialButtons(c.w, s, SocialButtonsArea(c.w, InventoryManagementSystem::Instance().Chips()));
  SocialActions actions{c.actions.inviteFriend, c.actions.joinInvitation};
  DrawSocialPanel(c.w, s, actions, c.body);
  c.w.SetBlocked(false);
}

void DrawChallengePage(PageContext& c) {
  SocialActions actions{c.actions.inviteFriend, c.actions.joinInvitation};
  if (!DrawChallengePopup(c.w, c.state.social, actions)) c.ui.Popups().OnPopupButtonBack();
}

FriendMark LeaderboardFriendMark(PageContext& c, const std::string& playerId) {
  (void)c;
  return MarkFor(FriendsManager::Instance(), playerId);
}

void LeaderboardFriendAction(PageContext& c, const std::string& playerId) {
  FriendsController* f = c.state.social.friends;
  if (!f) return;
  switch (MarkFor(FriendsManager::Instance(), playerId)) {
    case FriendMark::Add:
      f->Request(playerId);
      break;
    case FriendMark::Accept:
      f->Accept(playerId);
      break;
    default:
      break;
  }
}

}  // namespace orv::app
