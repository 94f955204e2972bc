#pragma once
#include <cstdint>

#include "game/online/MatchMakerController.h"
#include "game/screens/RoomListController.h"
#include "game/social/ChatComponent.h"

namespace orv {

// An invitation accepted from the challenge popup: the room list looks for the room with the
// invitation's catalogue id and presses its play-with-friend button (too few coins: its toast
// and the store); the matchmaking page it opens sees the accepted challenge and joins the room
// named after the inviter. False, with the flags as they were, when the list has no such room
// or refuses the entry; a friend-request notice is no invitation and opens nothing either.
bool AcceptInvitation(RoomListController& rooms, MatchMakerFlags& flags, const ChallengeNotice& notice, int32_t balance,
                      bool connected);

}  // namespace orv
