/*
 * Answers questions about one shot by reading the lists in its TurnInfo, without changing them or
 * keeping state.
 */
#include "game/match/TurnInfoHelper.h"

#include <algorithm>

namespace orv {

bool TurnInfoHelper::CheckIfPocketed(const TurnInfo& info, BallId ball) {
  return std::ranges::find(info.pocketedBalls, ball) != info.pocketedBalls.end();
}

int TurnInfoHelper::GetNoOfBallsHitOnRail(const TurnInfo& info) { return static_cast<int>(info.railHitBalls.size()); }

int TurnInfoHelper::GetNoOfBallsPocketed(const TurnInfo& info, bool excludeCueBall) {
  int n = static_cast<int>(info.pocketedBalls.size());
  // CheckIfPocketed only says yes or no, so at most one entry comes off: three entries with the
  // cue ball among them give 2.
  if (excludeCueBall && CheckIfPocketed(info, BallId::CueBall)) --n;
  return n;
}

int TurnInfoHelper::GetNoOfMovedBalls(const TurnInfo& info) { return static_cast<int>(info.movedBalls.size()); }

BallId TurnInfoHelper::GetFirstCueBallHit(const TurnInfo& info) {
  return info.ballContactPairs.empty() ? BallId::None : info.ballContactPairs.front().ballId2;
}

}  // namespace orv
