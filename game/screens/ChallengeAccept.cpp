#include "game/screens/ChallengeAccept.h"

namespace orv {

bool AcceptInvitation(RoomListController& rooms, MatchMakerFlags& flags, const ChallengeNotice& notice, int32_t balance,
                      bool connected) {
  if (notice.isRequest || notice.senderId.empty()) return false;
  const MatchMakerFlags before = flags;
  // Set before the button is pressed: the page reads them as it opens.
  flags.ChallengeAccepted = true;
  flags.ChallengeRoom = notice.senderId;
  if (rooms.OnPlay(notice.roomId, balance, connected, true)) return true;
  flags = before;
  return false;
}

}  // namespace orv
