/*
 * Decides from one shot's record and ruling whether the turn passes.
 */
#include "game/match/TurnManager.h"

namespace orv {

bool TurnManager::TurnEnd(const TurnInfo& turnInfo, const Rule& rule) {
  return !rule.valid || turnInfo.pocketedBalls.empty();
}

}  // namespace orv
