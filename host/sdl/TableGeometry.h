#pragma once
#include <array>

#include "game/core/Vector3.h"

namespace orv::sdl {

// Where the drawn table's parts lie in the table frame (metres): the playing surface within the
// cushion lines, the cushions and rails around it, the six pocket mouths and the pot rail.
struct TableGeometry {
  static constexpr float HALF_X = 0.565f;   // cushion line, short axis
  static constexpr float HALF_Z = 1.122f;   // cushion line, long axis
  static constexpr float CUSHION = 0.045f;  // cushion rubber width
  static constexpr float RAIL = 0.09f;      // wooden rail beyond the cushion
  static constexpr float CORNER_POCKET_R = 0.052f;
  static constexpr float MIDDLE_POCKET_R = 0.048f;
  static constexpr float POCKET_RIM = 0.012f;  // the leather rim around a pocket's hole

  // Pocket centres in PocketId order One..Six (index 0..5), a little outside the cushion lines.
  static std::array<Vector3, 6> PocketCentres();
  // Pot rail: a channel below the table's -x side running along z; balls line up from its closed
  // end at +z toward its entrance at -z.
  static constexpr float POT_RAIL_X = -(HALF_X + CUSHION + RAIL + 0.048f);
  static constexpr float POT_RAIL_CLOSED_Z = 0.45f;
  static constexpr float POT_RAIL_HALF_WIDTH = 0.034f;
  static constexpr float POT_RAIL_OPEN_Z = POT_RAIL_CLOSED_Z - 16.2f * 0.057f;
};

}  // namespace orv::sdl
