// Accepting an invitation from the challenge popup: the room list's play-with-friend button for
// the invitation's room, with the accepted challenge left for the matchmaking page.
#include <gtest/gtest.h>

#include "game/account/GameConfig.h"
#include "game/screens/ChallengeAccept.h"

namespace orv {
namespace {

TEST(Invitation, AcceptingPressesTheRoomsFriendButtonOrOpensNothing) {
  RoomData rooms;
  RoomSystem s;
  Room r1, r2;
  r1.id = 1;
  r1.costDetails = {100, 0.0, 2, false};
  r2.id = 2;
  r2.costDetails = {500, 0.0, 2, false};
  s.options.online = {Online{"Vs", {r1, r2}, 2}};
  rooms.SetData(s);
  MatchMakerFlags flags;
  std::vector<std::pair<int32_t, bool>> entered;
  std::vector<bool> acceptedWhenOpened;
  int store = 0;
  RoomListHooks hooks;
  hooks.openStore = [&] { ++store; };
  hooks.startMatchmaking = [&](const Room& r, bool friendMode) {
    entered.push_back({r.id, friendMode});
    acceptedWhenOpened.push_back(flags.ChallengeAccepted && flags.ChallengeRoom == "INVITER");
  };
  RoomListController list(rooms, hooks);

  const ChallengeNotice invite{false, "Ann would like to play with you", 2, "INVITER", "Ann"};
  ASSERT_TRUE(AcceptInvitation(list, flags, invite, 1000, true));
  EXPECT_EQ(entered, (std::vector<std::pair<int32_t, bool>>{{2, true}}));
  EXPECT_EQ(acceptedWhenOpened, std::vector<bool>{true});

  // A room the list does not show, too few coins, or a request: nothing opens, flags unchanged.
  flags = {};
  ChallengeNotice unknown = invite;
  unknown.roomId = 7;
  EXPECT_FALSE(AcceptInvitation(list, flags, unknown, 1000, true));
  EXPECT_FALSE(AcceptInvitation(list, flags, invite, 10, true));
  EXPECT_EQ(store, 1);
  ChallengeNotice request = invite;
  request.isRequest = true;
  EXPECT_FALSE(AcceptInvitation(list, flags, request, 1000, true));
  EXPECT_FALSE(flags.ChallengeAccepted);
  EXPECT_EQ(entered.size(), 1u);
  GameConfig::Instance().IsEnteredInRoom = false;
}

}  // namespace
}  // namespace orv
