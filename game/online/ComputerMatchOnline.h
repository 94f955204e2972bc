#pragma once
#include "game/ai/AIDependencies.h"
#include "game/online/MatchingStatus.h"

namespace orv {

class GameManager;

// The online layer's side of a match against the computer, which has no room and no real-time
// connection: the computer's connectivity check reports through it. Its status shows as the
// screens' network notice; the forfeit ends the match through the match controller, so the
// match-over banner and the results page (settling the loss) follow as for any computer match.
// One per match; both references must outlive it.
class ComputerMatchOnline final : public IAIOnline {
 public:
  ComputerMatchOnline(IMatchingFeedback& ui, GameManager& gm) : ui_(ui), gm_(gm) {}

  // Status ReConnect, shown ("Reconnecting..."); ignored once the match is over.
  void ShowReconnecting() override;
  // Clears the notice; ignored after the forfeit.
  void ClearStatus() override;
  // The local player forfeits: status PlayerQuit, the other player (the computer) wins, then the
  // requested disconnect (status Disconnected). Only the first call acts.
  void SuicideWithAI() override;

  MatchingStatus Status() const { return status_; }

 private:
  IMatchingFeedback& ui_;
  GameManager& gm_;
  MatchingStatus status_ = MatchingStatus::None;
  bool disconnected_ = false;
};

}  // namespace orv
