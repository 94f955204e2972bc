// The eight-ball rule operations that need the match state.
#include "game/match/FoulMessages.h"
#include "game/match/GameManager.h"
#include "game/match/GameProperties.h"
#include "game/match/TurnInfoHelper.h"
#include "game/platform/Log.h"

namespace orv {
namespace {
// Balls a player must have credited to be on the 8.
constexpr int GROUP_SIZE = 7;
}  // namespace

// Needs a score of exactly seven: with six credited the 8 is still closed. Any value other than
// the two players gives false before a profile is looked up.
bool GameManager::AllowedToPot8Ball(Players player) const {
  if (player != Players::PlayerOne && player != Players::PlayerTwo) return false;
  const PlayerProfile* profile = GetPlayerProfileForPlayer(player);
  return profile && profile->Score() == GROUP_SIZE;
}

BallType GameManager::GetBallType(Players player) const {
  if (player != Players::PlayerOne && player != Players::PlayerTwo) return BallType::None;
  const PlayerProfile* profile = GetPlayerProfileForPlayer(player);
  return profile ? profile->PlayerBallType : BallType::None;
}

// Every value except Solid maps to Solid, None included, so pass a real group; RecordPocketedBall
// checks for None before it assigns.
BallType GameManager::GetOtherBallType(BallType type) { return type == BallType::Solid ? BallType::Stripe : BallType::Solid; }

// Sets both sides or neither: if either profile is missing, it returns before changing a group.
void GameManager::AssignBallTypesToPlayer(BallType type) {
  PlayerProfile* onTurn = GetPlayerProfileForPlayer(CurrentTurn());
  PlayerProfile* other = onTurn == player1_.get() ? player2_.get() : player1_.get();
  if (!onTurn || !other) return;
  onTurn->PlayerBallType = type;
  other->PlayerBallType = GetOtherBallType(type);
}

// While the table is open, every ball but the 8 is valid. Afterwards the ball must belong to the
// group of the player on turn, and the 8 counts only once that player has the whole group
// credited.
bool GameManager::isValidBall(BallId ball) const {
  if (!isBallTypeAssigned) return ball != BallId::Ball8;
  const Players turn = CurrentTurn();
  if (ball == BallId::Ball8) return AllowedToPot8Ball(turn);
  const BallType type = GameProperties::GetBallType(ball);
  return type != BallType::None && type == GetBallType(turn);
}

// True means the 8 dropped on a shot other than the break; who has won is not decided here.
bool GameManager::CheckForGameOver() {
  if (!turnInfo_ || !TurnInfoHelper::CheckIfPocketed(*turnInfo_, BallId::Ball8)) return false;
  if (!isBreak) return true;
  // The 8 on the break: the balls go back to the rack and the match goes on.
  if (reRack) {
    reRack();
  } else {
    Log().Error("GameManager.CheckForGameOver: no table to re-rack");
  }
  // The balls are back in the rack, so those noted as dropped on the break must not carry over.
  if (breakData_) breakData_->Clear();
  return false;
}

// A selectedPocket of 0 means no call restricts the shot, so any pocket passes. Otherwise the
// numbers must match: with selectedPocket 3, ball8PocketId must also have the value 3.
bool GameManager::Is8BallPocketedInCalledPot() const {
  return selectedPocket == 0 || static_cast<int>(ball8PocketId) == selectedPocket;
}

std::string GameManager::GetRuleString(FoulTypes foulType, Players player, BallType ballType) const {
  return FoulMessage(foulType, player, ballType, DisplayName(player));
}

}  // namespace orv
