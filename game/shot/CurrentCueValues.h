#pragma once
#include "game/shot/CueController.h"

namespace orv {

// F and S of the local player's current cue, from CueStatsManager.
CueValues CurrentCueValues();

}  // namespace orv
