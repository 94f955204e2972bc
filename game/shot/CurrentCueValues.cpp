/*
 * Asks CueStatsManager on each call and keeps no copy of its own.
 */
#include "game/shot/CurrentCueValues.h"

#include "game/economy/CueStatsManager.h"

namespace orv {

CueValues CurrentCueValues() {
  const CueStatsManager& cues = CueStatsManager::Instance();
  return {cues.CurrentCueForce(), cues.CurrentCueSpin()};
}

}  // namespace orv
