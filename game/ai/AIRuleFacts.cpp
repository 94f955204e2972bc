/*
 * Judges from the stored group and onEight alone whether a ball may be aimed at.
 */
#include "game/ai/AIRuleFacts.h"

namespace orv {

bool AIRuleFacts::IsLegalTarget(BallId ball) const {
  const int id = ToInt(ball);
  if (id < 1 || id > 15) return false;
  // On an open table the 8 is refused even with onEight set.
  if (ball == BallId::Ball8) return group != BallType::None && onEight;
  if (group == BallType::None) return true;
  const BallType type = id < 8 ? BallType::Solid : BallType::Stripe;
  return type == group;
}

}  // namespace orv
