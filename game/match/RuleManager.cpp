#include "game/match/RuleManager.h"

#include "game/match/GameProperties.h"
#include "game/match/TurnInfoHelper.h"

namespace orv {
namespace {

// At least this many cushion contacts (any balls, repeats counted) make a legal break.
constexpr int MIN_BREAK_RAIL_HITS = 4;

// Walks the drops in order: the first drop that is not the shooter's own, before any own ball, is a foul.
bool PocketedOpponentBallFirst(const TurnInfo& info, BallType shooterType) {
  if (shooterType == BallType::None) return false;  // open table: nothing is an opponent ball
  bool own = false, other = false;
  for (BallId ball : info.pocketedBalls) {
    if (GameProperties::GetBallType(ball) != shooterType) {
      other = true;  // an opponent ball, or the 8 (group None)
    } else {
      own = true;
    }
    if (other && !own) return true;
  }
  return false;
}

}  // namespace

Rule RuleManager::CheckRule(const TurnInfo& info, bool isBreak, BallType shooterType, bool allowedToPot8Ball,
                            bool assignedBallInthisTurn) {
  const bool hasGroup = shooterType != BallType::None;
  if (TurnInfoHelper::CheckIfPocketed(info, BallId::Ball8) && !allowedToPot8Ball) return Rule::Foul(FoulTypes::Pocketed8Ball);
  if (TurnInfoHelper::CheckIfPocketed(info, BallId::CueBall)) return Rule::Foul(FoulTypes::PocketedCueBall);
  if (info.movedBalls.empty()) return Rule::Foul(FoulTypes::NoCueBallContact);
  if (isBreak && TurnInfoHelper::GetNoOfBallsHitOnRail(info) < MIN_BREAK_RAIL_HITS) return Rule::Foul(FoulTypes::Break);
  if (hasGroup && info.railHitBalls.empty() && info.pocketedBalls.empty()) {
    return Rule::Foul(FoulTypes::NoBallHitRailFirstContact);
  }

  const BallId first = TurnInfoHelper::GetFirstCueBallHit(info);
  const BallType firstType = GameProperties::GetBallType(first);
  if (hasGroup && firstType != shooterType && !allowedToPot8Ball && !assignedBallInthisTurn) {
    return Rule::Foul(FoulTypes::TouchedWrongBallFirst);
  }
  if (allowedToPot8Ball && first != BallId::Ball8) return Rule::Foul(FoulTypes::TouchedWrongBallFirst);
  if (first == BallId::Ball8 && !allowedToPot8Ball) return Rule::Foul(FoulTypes::EightBallHit);

  if (allowedToPot8Ball && info.pocketedBalls.size() == 1 && info.pocketedBalls.front() == BallId::Ball8) {
    return Rule::Legal();
  }
  if (PocketedOpponentBallFirst(info, shooterType)) return Rule::Foul(FoulTypes::PocketingOpponentBall);
  return Rule::Legal();
}

}  // namespace orv
