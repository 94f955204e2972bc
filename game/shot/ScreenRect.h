#pragma once
#include "game/core/Vector3.h"

namespace orv {

// An axis-aligned screen rectangle in pixels (origin bottom-left).
struct ScreenRect {
  float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
  bool Contains(Vector2 p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
};

}  // namespace orv
