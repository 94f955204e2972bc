#pragma once
#include "game/match/TurnInfo.h"

namespace orv {

// Queries over a shot record.
struct TurnInfoHelper {
  static bool CheckIfPocketed(const TurnInfo& info, BallId ball);
  static int GetNoOfBallsHitOnRail(const TurnInfo& info);
  // Pocketed entries, one less when excludeCueBall is set and the cue ball dropped.
  static int GetNoOfBallsPocketed(const TurnInfo& info, bool excludeCueBall);
  static int GetNoOfMovedBalls(const TurnInfo& info);
  // The ball struck by the first contact (the cue ball is the only ball moving before it); None if none.
  static BallId GetFirstCueBallHit(const TurnInfo& info);
};

}  // namespace orv
