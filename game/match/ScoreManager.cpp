/*
 * Ordinary shots and the break record reach the players by two separate paths that share one
 * crediting routine. Nothing here filters duplicates, so a ball must go through just one of them,
 * once.
 */
#include "game/match/ScoreManager.h"

#include "game/match/GameProperties.h"
#include "game/match/TurnInfoHelper.h"

namespace orv {

void ScoreManager::AssignScore(const TurnInfo& turnInfo, PlayerProfile& player1, PlayerProfile& player2,
                               PlayerProfile& myProfile, GameModes gameMode, bool isBreak) {
  if (!isBreak) {
    for (BallId ball : turnInfo.pocketedBalls) IncrementScoreFor(ball, player1, player2);
  }
  if (gameMode == GameModes::PlayOnline) {
    // Runs on the break too, so this count can grow while the score stays put.
    myProfile.IncrementBallsPocketedByMe(TurnInfoHelper::GetNoOfBallsPocketed(turnInfo, true));
  }
}

void ScoreManager::IncrementScoreFor(BallId ball, PlayerProfile& player1, PlayerProfile& player2) {
  const BallType type = GameProperties::GetBallType(ball);
  // Must precede the comparisons: on an open table both players' group is None as well, so the 8
  // would match player1 and score.
  if (type == BallType::None) return;
  // With the table still open neither player owns the group and nothing is credited.
  if (type == player1.PlayerBallType) {
    player1.IncreamentScore(ball);
  } else if (type == player2.PlayerBallType) {
    player2.IncreamentScore(ball);
  }
}

void ScoreManager::ResolveBreakShot(const BreakData& breakData, PlayerProfile& player1, PlayerProfile& player2) {
  for (BallId ball : breakData.BallIds()) IncrementScoreFor(ball, player1, player2);
}

}  // namespace orv
