#include "game/online/ComputerMatchOnline.h"

#include "game/match/GameManager.h"

namespace orv {

void ComputerMatchOnline::ShowReconnecting() {
  // A wait that outlives the match (the person conceded meanwhile) shows nothing over the results.
  if (disconnected_ || gm_.isGameover) return;
  status_ = MatchingStatus::ReConnect;
  ui_.RaiseFeedback(status_);
}

void ComputerMatchOnline::ClearStatus() {
  if (disconnected_) return;
  status_ = MatchingStatus::None;
  ui_.RaiseFeedback(MatchingStatus::None);
}

void ComputerMatchOnline::SuicideWithAI() {
  if (disconnected_) return;
  status_ = MatchingStatus::PlayerQuit;
  const Players winner = gm_.LocalPlayer() == Players::PlayerTwo ? Players::PlayerOne : Players::PlayerTwo;
  gm_.EndMatch(winner);
  // The match's end clears the notification.
  ui_.RaiseFeedback(MatchingStatus::None);
  disconnected_ = true;
  status_ = MatchingStatus::Disconnected;
}

}  // namespace orv
