#pragma once
#include <cstdint>
#include <string_view>

namespace orv {

// Where the online connection stands, as the screens report it to the player.
enum class MatchingStatus : int32_t {
  None = -1,  // passed to the screens to clear the notification
  Connecting = 0,
  Connected = 1,
  JoinedRoom = 2,
  JoinRoomFailed = 3,
  CreateRoomFailed = 4,
  Searching = 5,
  MatchFound = 6,
  InitMatch = 7,
  InGame = 8,
  PlayerLeft = 9,
  OpponentLeft = 10,
  ReConnect = 11,
  PlayerRejoined = 12,
  OpponentRejoined = 13,
  GameComplete = 14,
  PlayerQuit = 15,
  OpponentQuit = 16,
  RoomClosed = 17,
  WaitingforOpponent = 18,
  Disconnected = 19,
  CloseRoom = 20,
};

// The notification text of a status; empty for the statuses that have none.
std::string_view MatchingStatusText(MatchingStatus status);

// The text the network notification shows for a status; empty means the notification is cleared
// (no text, or MatchFound, whose text is never shown).
std::string_view NetworkNoticeText(MatchingStatus status);

// Where a status is shown to the player: the screens' network notice.
class IMatchingFeedback {
 public:
  virtual ~IMatchingFeedback() = default;
  // Shows the status's notice; None clears it.
  virtual void RaiseFeedback(MatchingStatus status) = 0;
};

}  // namespace orv
