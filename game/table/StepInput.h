#pragma once
#include "game/core/Vector3.h"

namespace orv {

// What one fixed step of the table is given. The step reads nothing else from outside the table,
// so two tables in one process step independently.
struct StepInput {
  // The cue ball is being placed by hand: the overlap pass is skipped, since the ball under the
  // finger may lie on another for a moment.
  bool cueBallInHand = false;
  // The rounded spin input of the stroke being played (the stroke record's): the draw-and-follow
  // boost of a nearly full hit reads its vertical part.
  Vector2 strokeSpin{};
};

}  // namespace orv
