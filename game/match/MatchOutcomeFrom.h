#pragma once
#include "game/core/Enums.h"
#include "game/economy/MatchOutcome.h"

namespace orv {

class GameManager;

// What the accounting needs of the match controller's finished match, for the player whose
// device this is.
MatchOutcome MatchOutcomeFrom(const GameManager& game, Players localPlayer);

}  // namespace orv
