/*
 * Turns a connection status into the English text shown to the player. The views point at string
 * literals, so they stay valid for the whole run.
 */
#include "game/online/MatchingStatus.h"

namespace orv {

std::string_view MatchingStatusText(MatchingStatus status) {
  switch (status) {
    case MatchingStatus::JoinRoomFailed:
    case MatchingStatus::CreateRoomFailed:
      return "Unable to find player";
    case MatchingStatus::MatchFound:
      return "Match Found";
    case MatchingStatus::PlayerLeft:
      return "Disconnected from Game";
    case MatchingStatus::OpponentLeft:
      return "Waiting for your opponent's response,\n please do not leave the match.";
    case MatchingStatus::ReConnect:
      return "Reconnecting...";
    case MatchingStatus::PlayerRejoined:
      return "Rejoined Game";
    case MatchingStatus::OpponentRejoined:
      return "Opponent Rejoined Game";
    case MatchingStatus::GameComplete:
      return "Game Finished";
    case MatchingStatus::PlayerQuit:
      return "You quit the game";
    case MatchingStatus::OpponentQuit:
      return "Opponent Quit the game";
    case MatchingStatus::RoomClosed:
      return "Disconnected from existing game";
    case MatchingStatus::WaitingforOpponent:
      return "Waiting for Opponent";
    case MatchingStatus::Disconnected:
      return "Disconnected from server";
    // None and the progress states such as Connecting or InGame end up here; their empty view
    // tells the caller there is nothing to show.
    default:
      return {};
  }
}

// Differs from MatchingStatusText for MatchFound alone, so a text added there also appears in the
// network notice.
std::string_view NetworkNoticeText(MatchingStatus status) {
  return status == MatchingStatus::MatchFound ? std::string_view{} : MatchingStatusText(status);
}

}  // namespace orv
