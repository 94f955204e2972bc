/*
 * Sorts balls into solids and stripes and gives each group its name and its ball list. Both
 * lookups by ball and by group rest on the same two constant lists, so they cannot disagree.
 */
#include "game/match/GameProperties.h"

#include <algorithm>

#include "game/match/GameConstants.h"

namespace orv {

// PlayerController turns positions in these lists into rack slots, so a changed order also changes
// which slot fades.
const std::vector<BallId> GameProperties::solidBalls{BallId::Ball1, BallId::Ball2, BallId::Ball3, BallId::Ball4,
                                                     BallId::Ball5, BallId::Ball6, BallId::Ball7};
const std::vector<BallId> GameProperties::stripeBalls{BallId::Ball9,  BallId::Ball10, BallId::Ball11, BallId::Ball12,
                                                      BallId::Ball13, BallId::Ball14, BallId::Ball15};

BallType GameProperties::GetBallType(BallId ball) {
  if (std::ranges::find(stripeBalls, ball) != stripeBalls.end()) return BallType::Stripe;
  if (std::ranges::find(solidBalls, ball) != solidBalls.end()) return BallType::Solid;
  return BallType::None;
}

std::string_view GameProperties::GetStringFor(BallType type) {
  switch (type) {
    case BallType::Solid: return GameConstants::SolidBallName;
    case BallType::Stripe: return GameConstants::StripesBallName;
    default: return GameConstants::NoneTypeBallName;
  }
}

// Returns references to static lists, the empty one included, so the result stays valid after the
// call.
const std::vector<BallId>& GameProperties::GetBallsForBallType(BallType type) {
  static const std::vector<BallId> none;
  switch (type) {
    case BallType::Solid: return solidBalls;
    case BallType::Stripe: return stripeBalls;
    default: return none;
  }
}

}  // namespace orv
