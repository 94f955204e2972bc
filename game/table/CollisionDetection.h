#pragma once

#include "game/table/StepInput.h"

namespace orv {

class BallManager;

// The overlap pass: pushes apart balls that overlap while both are at rest (a ball placed, not
// rolled, onto another). Skipped while the cue ball is placed by hand.
void DetectBallCollisions(BallManager& manager, bool cueBallInHand = false);

// One fixed step of the table in its fixed order: every ball's step in list order, the pocket
// step, the overlap pass. The stroke component's step follows it (TableWorld runs both). Its
// sounds go to manager.sounds.
void StepTable(BallManager& manager, const StepInput& input = {});

}  // namespace orv
