/*
 * Places the six pocket centres: four corners first, then the middle pair at z = 0, slightly
 * further out.
 */
#include "host/sdl/TableGeometry.h"

namespace orv::sdl {

std::array<Vector3, 6> TableGeometry::PocketCentres() {
  const float cx = HALF_X + 0.018f, cz = HALF_Z + 0.018f, mx = HALF_X + 0.03f;
  return {Vector3{-cx, 0, cz}, Vector3{-cx, 0, -cz}, Vector3{cx, 0, -cz},
          Vector3{cx, 0, cz},  Vector3{mx, 0, 0},    Vector3{-mx, 0, 0}};
}

}  // namespace orv::sdl
