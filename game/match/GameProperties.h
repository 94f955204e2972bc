#pragma once
#include <string_view>
#include <vector>

#include "game/core/Enums.h"

namespace orv {

// The two groups of an eight-ball rack. The list order is the order of each player's rack display.
struct GameProperties {
  static const std::vector<BallId> solidBalls;   // Ball1 .. Ball7
  static const std::vector<BallId> stripeBalls;  // Ball9 .. Ball15

  // Stripe, Solid, or None for the cue ball, the 8 and any other id.
  static BallType GetBallType(BallId ball);
  // "Solids", "Stripes" or "None".
  static std::string_view GetStringFor(BallType type);
  // The balls of a group; empty for None.
  static const std::vector<BallId>& GetBallsForBallType(BallType type);
};

}  // namespace orv
