/*
 * Gives a group's balls, in ascending order and as a new list on each call, and its display name;
 * None yields an empty list and "None".
 */
#include "game/match/IMatchForDisplay.h"

namespace orv {

std::vector<BallId> GroupBalls(BallType type) {
  std::vector<BallId> out;
  if (type == BallType::Solid) {
    for (int b = 1; b <= 7; ++b) out.push_back(ToBallId(b));
  } else if (type == BallType::Stripe) {
    for (int b = 9; b <= 15; ++b) out.push_back(ToBallId(b));
  }
  return out;
}

std::string GroupName(BallType type) {
  switch (type) {
    case BallType::Solid: return "Solids";
    case BallType::Stripe: return "Stripes";
    default: return "None";
  }
}

}  // namespace orv
