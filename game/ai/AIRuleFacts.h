#pragma once
#include "game/ai/AIDependencies.h"
#include "game/core/Enums.h"

namespace orv {

// The rule facts the computer's search needs about the player on turn, for callers that know them
// directly rather than through a running match (the headless tool, tests).
struct AIRuleFacts {
  BallType group = BallType::None;  // the shooter's group; None while the table is open
  bool onEight = false;             // the shooter is on the 8

  // The referee's legal target: on an open table every ball but the 8; otherwise a ball of the
  // shooter's group, and the 8 only while the shooter is on it.
  bool IsLegalTarget(BallId ball) const;
};

// A match reduced to its rule facts: the computer on turn, legal targets from the facts.
class AIRuleFactsMatch : public IAIMatch {
 public:
  Players turn = Players::PlayerTwo;
  bool gameOver = false;
  AIRuleFacts facts;
  CallbackList<Players> turnEnd;

  Players CurrentTurn() const override { return turn; }
  bool isValidBall(BallId ball) const override { return facts.IsLegalTarget(ball); }
  bool IsGameOver() const override { return gameOver; }
  CallbackList<Players>& OnTurnEndAction() override { return turnEnd; }
};

}  // namespace orv
