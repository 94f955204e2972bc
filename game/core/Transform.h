#pragma once
#include "game/core/Quaternion.h"
#include "game/core/Vector3.h"

namespace orv {

// A drawn object's placement: what the renderer reads and what the simulation moves.
struct Transform {
  Vector3 position{};
  Quaternion rotation{};
  bool visible = true;
};

}  // namespace orv
