#include "apps/orvanel/Rack.h"

#include <cmath>

namespace orv::app {

std::vector<BallSetup> StandardRack() {
  const float r = DEFAULT_BALL_RADIUS, gap = 0.0002f;
  const float d = 2.0f * r + gap, row = d * 0.8660254f;
  // Rows from the apex; the 8 in the middle of row three, a solid and a stripe at the back corners.
  const int order[15] = {1, 9, 2, 10, 8, 3, 11, 4, 12, 5, 6, 13, 7, 14, 15};
  std::vector<BallSetup> s(16);
  s[0].position = {0.0f, TABLE_SURFACE_Y, -0.8f};
  int k = 0;
  for (int rowIndex = 0; rowIndex < 5; ++rowIndex) {
    for (int j = 0; j <= rowIndex; ++j) {
      const float x = (static_cast<float>(j) - static_cast<float>(rowIndex) * 0.5f) * d;
      const float z = 0.561f + static_cast<float>(rowIndex) * row;
      s[static_cast<size_t>(order[k++])].position = {x, TABLE_SURFACE_Y, z};
    }
  }
  return s;
}

}  // namespace orv::app
