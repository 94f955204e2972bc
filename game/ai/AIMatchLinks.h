#pragma once
#include "game/ai/AIDependencies.h"

namespace orv {

class GameManager;
class RayManager;

// The match controller as the computer sees it.
class GameManagerForAI : public IAIMatch {
 public:
  explicit GameManagerForAI(GameManager& gameManager) : gameManager_(gameManager) {}
  Players CurrentTurn() const override;
  bool isValidBall(BallId ball) const override;
  bool IsGameOver() const override;
  CallbackList<Players>& OnTurnEndAction() override;

 private:
  GameManager& gameManager_;
};

// The aim guide as the computer reads it: recomputed for the cue's current direction first (which
// costs nothing when the cue has not turned since the guide's own frame update).
class RayManagerForAI : public IAIGuide {
 public:
  explicit RayManagerForAI(RayManager& rayManager) : rayManager_(rayManager) {}
  BallId PredictedBallId() override;
  float Axis2Normalized() override;

 private:
  RayManager& rayManager_;
};

}  // namespace orv
