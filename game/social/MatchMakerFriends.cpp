/*
 * Feeds accepted friends to the matchmaking page and carries an invitation across the wait for its
 * room.
 */
#include "game/social/MatchMakerFriends.h"

namespace orv {

std::vector<FriendEntryView> FriendEntries(const std::vector<FriendRow>& rows) {
  std::vector<FriendEntryView> out;
  for (const auto& r : rows)
    if (r.inviteVisible) out.push_back({r.who.backendId, r.who.userName, r.online ? "Online" : "Offline"});
  return out;
}

MatchMakerFriends::MatchMakerFriends(MatchMakerController& page, ChatComponent& chat, FriendsController& friends)
    : page_(page), chat_(chat), friends_(friends) {
  chat_.RegisterPresence(this);
  Refresh();
}

MatchMakerFriends::~MatchMakerFriends() { chat_.UnregisterPresence(this); }

void MatchMakerFriends::Refresh() { page_.SetFriends(FriendEntries(friends_.Rows())); }

void MatchMakerFriends::Invite(const std::string& friendId) {
  if (friendId.empty()) return;
  // Stored before the room is asked for, so a ready call made during creation finds it. A second
  // invitation before then replaces the first.
  invited_ = friendId;
  page_.CreateRoomForFrnd();
}

void MatchMakerFriends::OnInvitationRoomReady() {
  if (invited_.empty()) return;
  chat_.SendInvitation(invited_, page_.CurrentRoom().id);
  // Cleared so that another ready call sends nothing.
  invited_.clear();
}

}  // namespace orv
