/*
 * Adapters that forward the computer's questions to the match controller and the aim guide.
 */
#include "game/ai/AIMatchLinks.h"

#include "game/match/GameManager.h"
#include "game/shot/RayManager.h"

namespace orv {

Players GameManagerForAI::CurrentTurn() const { return gameManager_.CurrentTurn(); }
bool GameManagerForAI::isValidBall(BallId ball) const { return gameManager_.isValidBall(ball); }
bool GameManagerForAI::IsGameOver() const { return gameManager_.IsGameOver(); }
// Hands out the controller's own list, so handles must be unsubscribed there.
CallbackList<Players>& GameManagerForAI::OnTurnEndAction() { return gameManager_.OnTurnEndAction; }

BallId RayManagerForAI::PredictedBallId() {
  rayManager_.Update();
  return rayManager_.predictedBallId;
}

float RayManagerForAI::Axis2Normalized() {
  // Updates here too, so neither getter depends on the other being called first.
  rayManager_.Update();
  return rayManager_.axis2normalized;
}

}  // namespace orv
