#pragma once
#include <vector>

#include "game/table/BallManager.h"

namespace orv::app {

// Height of the playing surface used by the drawn table, metres.
inline constexpr float TABLE_SURFACE_Y = 0.8f;

// The sixteen balls of an eight-ball rack: the cue ball behind the head string, the triangle with
// its apex on the foot spot, the 8 in its middle, a solid and a stripe in the back corners.
std::vector<BallSetup> StandardRack();

}  // namespace orv::app
