#pragma once
#include "game/core/Enums.h"
#include "game/match/PlayerProfile.h"
#include "game/match/TurnInfo.h"

namespace orv {

// Credits pocketed balls to the owner of their group, whoever pocketed them.
struct ScoreManager {
  // End of a shot that did not end the match. myProfile is the shooter's. Balls dropped on the
  // break are not credited here: they wait in the break record until the groups are assigned.
  static void AssignScore(const TurnInfo& turnInfo, PlayerProfile& player1, PlayerProfile& player2,
                          PlayerProfile& myProfile, GameModes gameMode, bool isBreak);
  // Appends a group ball to the player who owns its group; the cue ball and the 8 are not credited.
  static void IncrementScoreFor(BallId ball, PlayerProfile& player1, PlayerProfile& player2);
  // Credits every ball of the break record, in its order, once the groups are known.
  static void ResolveBreakShot(const BreakData& breakData, PlayerProfile& player1, PlayerProfile& player2);
};

}  // namespace orv
