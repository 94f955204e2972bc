#pragma once
#include <array>

#include "game/core/Enums.h"
#include "game/core/Vector3.h"

namespace orv {

// A line a x + b z = c of the table plane; the distance of a point is |a x + b z - c| / divisor.
struct TableLine {
  float a = 0.0f, b = 0.0f, c = 0.0f, divisor = 1.0f;
  float Value(float x, float z) const { return a * x + b * z - c; }
  float Distance(float x, float z) const {
    const float v = Value(x, z);
    return (v < 0.0f ? -v : v) / divisor;
  }
};

inline constexpr float SQRT2 = 1.4142135f;
inline constexpr float MIDDLE_JAW_DIVISOR = 0.027118998f;  // length of (0.007, 0.0262)
inline constexpr float MIDDLE_JAW_C = 0.00578498f;
inline constexpr float POCKET_DETECTOR_RADIUS = 0.3877f;  // radiusOfPocketDetector
inline constexpr float POCKET_HOLE_RADIUS = 0.45f;        // pockertHoleRadius
inline constexpr float POCKET_WALL_RADIUS = 0.0628f;
inline constexpr float CORNER_ZONE_MIN_X = 0.4855f;
inline constexpr float CORNER_ZONE_MIN_Z = 0.975f;
inline constexpr float MIDDLE_ZONE_HALF_WIDTH = 0.04f;
inline constexpr float POT_SPEED_LIMIT = 1.0f;
inline constexpr float POT_RAIL_SPEED = 0.3f;
inline constexpr float POT_RAIL_HEIGHT = 0.715f;
inline constexpr float POT_RAIL_LENGTH = 0.2f;

inline constexpr int POCKET_COUNT = 6;
// Index 0..5 of a pocket (One..Six).
constexpr int PocketIndex(PocketId p) { return static_cast<int>(p) - 1; }
constexpr PocketId PocketOfIndex(int i) { return static_cast<PocketId>(i + 1); }

// Mouth lines of the four corner pockets (zone entry), One..Four.
inline constexpr std::array<TableLine, 4> CORNER_MOUTHS{{
    {-1.0f, 1.0f, 1.625f, SQRT2},   // One: z - x = 1.625
    {1.0f, 1.0f, -1.625f, SQRT2},   // Two: x + z = -1.625
    {-1.0f, 1.0f, -1.625f, SQRT2},  // Three: z - x = -1.625
    {1.0f, 1.0f, 1.625f, SQRT2},    // Four: x + z = 1.625
}};

// The two jaw lines of each pocket, One..Six; jaw 1 first.
inline constexpr std::array<std::array<TableLine, 2>, 6> JAW_LINES{{
    {{{1.0f, 1.0f, 0.643f, SQRT2}, {1.0f, 1.0f, 0.475f, SQRT2}}},
    {{{-1.0f, 1.0f, -0.643f, SQRT2}, {-1.0f, 1.0f, -0.475f, SQRT2}}},
    {{{1.0f, 1.0f, -0.643f, SQRT2}, {1.0f, 1.0f, -0.475f, SQRT2}}},
    {{{-1.0f, 1.0f, 0.643f, SQRT2}, {-1.0f, 1.0f, 0.475f, SQRT2}}},
    {{{0.007f, 0.0262f, MIDDLE_JAW_C, MIDDLE_JAW_DIVISOR}, {-0.007f, 0.0262f, -MIDDLE_JAW_C, MIDDLE_JAW_DIVISOR}}},
    {{{0.007f, 0.0262f, -MIDDLE_JAW_C, MIDDLE_JAW_DIVISOR}, {-0.007f, 0.0262f, MIDDLE_JAW_C, MIDDLE_JAW_DIVISOR}}},
}};

// Middle line of each pocket's channel between its jaws, One..Six.
inline constexpr std::array<TableLine, 6> CHANNEL_LINES{{
    {1.0f, 1.0f, 0.559f, SQRT2},
    {-1.0f, 1.0f, -0.559f, SQRT2},
    {1.0f, 1.0f, -0.559f, SQRT2},
    {-1.0f, 1.0f, 0.559f, SQRT2},
    {0.0f, 1.0f, 0.0f, 1.0f},
    {0.0f, 1.0f, 0.0f, 1.0f},
}};

// A point in the middle of each pocket's mouth, One..Six: the channel between the jaws lies on
// its side of both jaw lines.
inline constexpr std::array<std::array<float, 2>, 6> MOUTH_CENTRES{{
    {-0.533f, 1.092f},
    {-0.533f, -1.092f},
    {0.533f, -1.092f},
    {0.533f, 1.092f},
    {0.565f, 0.0f},
    {-0.565f, 0.0f},
}};

// One pocket's layout data. Only x and z of the points count.
struct PocketLayout {
  Vector3 hole;                         // centre of the pocket's hole
  Vector3 detector;                     // a ball within 0.3877 + r of it is potted
  std::array<Vector3, 2> jawNormals{};  // unit, from the channel into jaw 1 and jaw 2
  Vector3 target;                       // where the computer sends an object ball (passage)
};

}  // namespace orv
