/*
 * Keeps the rail's entries in step with the balls' potted flags. An update removes returned balls,
 * gives the rest their index as target, appends new arrivals and then rolls the entries towards
 * their targets.
 */
#include "host/sdl/PotRailView.h"

#include <algorithm>

#include "game/table/BallManager.h"

namespace orv::sdl {

bool IsOnPotRail(const BallManager& balls, BallId id) {
  const Ball& b = balls[id];
  return b.onPotRail || b.potComplete;
}

void PotRailView::Update(const BallManager& balls, float dt) {
  // Balls back on the table leave the rail; the rest close up.
  std::erase_if(entries_, [&](const Entry& e) {
    // The bounds test must come first, because IsOnPotRail indexes the balls by this id.
    return static_cast<size_t>(e.id) >= balls.balls.size() || !IsOnPotRail(balls, e.id);
  });
  for (size_t i = 0; i < entries_.size(); ++i) entries_[i].target = static_cast<float>(i);
  for (const Ball& b : balls.balls) {
    const size_t i = static_cast<size_t>(b.id);
    if (i >= seen_.size()) continue;
    if (!IsOnPotRail(balls, b.id)) {
      if (b.ball.visible) seen_.set(i);
      continue;
    }
    if (!seen_.test(i)) continue;
    const bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == b.id; });
    if (!known) {
      const float slot = static_cast<float>(entries_.size());
      // The ball for slot 3 starts at 15.5 and rolls 12.5 diameters; one for slot 16 starts at 16,
      // already in place, so no ball has to roll backwards.
      entries_.push_back({b.id, std::max(ENTRANCE, slot), slot, 0.0f});
    }
  }
  for (Entry& e : entries_) {
    if (e.position > e.target) {
      // Limiting the step to the remaining distance keeps a long frame from overshooting the
      // target.
      const float step = std::min(ROLL_SPEED * dt, e.position - e.target);
      e.position -= step;
      e.rolled += step;
    } else {
      e.position = e.target;
    }
  }
}

}  // namespace orv::sdl
