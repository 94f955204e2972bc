#pragma once
#include "game/ai/AIDependencies.h"

namespace orv {

// Seats a computer at either player of a match. The computer's turn logic plays PlayerTwo; this
// view reports the turn as PlayerTwo's exactly when it is the seated player's, so a computer can
// also play PlayerOne (computer against computer in the headless tool). Legal targets and the
// turn-end callback are the match's own.
class AISeat : public IAIMatch {
 public:
  AISeat(IAIMatch& match, Players seat) : match_(match), seat_(seat) {}
  Players CurrentTurn() const override {
    return match_.CurrentTurn() == seat_ ? Players::PlayerTwo : Players::PlayerOne;
  }
  bool isValidBall(BallId ball) const override { return match_.isValidBall(ball); }
  bool IsGameOver() const override { return match_.IsGameOver(); }
  CallbackList<Players>& OnTurnEndAction() override { return match_.OnTurnEndAction(); }

 private:
  IAIMatch& match_;
  Players seat_;
};

}  // namespace orv
