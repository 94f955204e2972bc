#pragma once
#include <vector>

#include "game/online/MatchMakerController.h"
#include "game/social/ChatComponent.h"
#include "game/social/FriendsController.h"

namespace orv {

// The matchmaking page's friends list: its entries from the accepted friends (online first, then
// most recently active), and the chat's presence changes passed on while the page is shown.
// Registers with the chat when made and unregisters when destroyed, as the page comes and goes.
class MatchMakerFriends final : public IPresenceView {
 public:
  MatchMakerFriends(MatchMakerController& page, ChatComponent& chat, FriendsController& friends);
  ~MatchMakerFriends() override;
  MatchMakerFriends(const MatchMakerFriends&) = delete;
  MatchMakerFriends& operator=(const MatchMakerFriends&) = delete;

  // Fills the page's list from the friends list as it is now.
  void Refresh();
  // Invites the friend: the page hosts the friend room; once it exists the chat sends the
  // invitation with the room's catalogue id (wire the page's invitationRoomReady hook here).
  void Invite(const std::string& friendId);
  void OnInvitationRoomReady();

  void SetStatus(const std::string& user, int status) override { page_.SetStatus(user, status); }

 private:
  MatchMakerController& page_;
  ChatComponent& chat_;
  FriendsController& friends_;
  std::string invited_;
};

// The page's entries for these rows: accepted friends only.
std::vector<FriendEntryView> FriendEntries(const std::vector<FriendRow>& rows);

}  // namespace orv
