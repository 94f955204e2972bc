#pragma once
#include "game/match/Rule.h"
#include "game/match/TurnInfo.h"

namespace orv {

// The eight-ball verdict on a shot record. Pure: reads the record, changes nothing.
struct RuleManager {
  // currentTurnBallType is the shooter's group, allowedToPot8Ball whether the shooter is on the 8,
  // assignedBallInthisTurn whether this very shot assigned the groups.
  static Rule CheckRule(const TurnInfo& turnInfo, bool isBreak, BallType currentTurnBallType, bool allowedToPot8Ball,
                        bool assignedBallInthisTurn);
};

}  // namespace orv
