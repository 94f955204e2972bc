#pragma once
#include <array>
#include <cstdint>

#include "game/core/Enums.h"
#include "game/table/PocketGeometry.h"

namespace orv {

class BallManager;

// The table's six pockets: jaws, detectors, hole walls, and which jaw last reflected each ball.
class Pockets {
 public:
  Pockets() { ClearLastReflected(); }
  explicit Pockets(const std::array<PocketLayout, POCKET_COUNT>& layout) : pockets(layout) { ClearLastReflected(); }

  std::array<PocketLayout, POCKET_COUNT> pockets{};

  // The pocket step: pots, jaw reflections and the hole wall, for every ball in list order.
  void FixedStep(BallManager& manager);
  // Forgets every ball's last-reflected jaw.
  void ClearLastReflected() { lastReflected_.fill(NO_JAW); }
  // Forgets one ball's last-reflected jaw, if it has one.
  void ClearLastReflected(BallId id);
  // The jaw (pocket index * 2 + jaw index) that last reflected a ball, or -1.
  int LastReflected(BallId id) const;

 private:
  static constexpr int8_t NO_JAW = -1;
  void StepBall(BallManager& manager, size_t index);
  // Indexed by BallId; a map from ball to jaw without allocation in the step.
  std::array<int8_t, static_cast<size_t>(BallId::None) + 1> lastReflected_{};
};

}  // namespace orv
