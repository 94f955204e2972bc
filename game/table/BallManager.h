#pragma once
#include <vector>

#include "game/core/Enums.h"
#include "game/table/Ball.h"

namespace orv {

class IMatchReports;

// One ball of a table set-up: where it stands and its physical values.
struct BallSetup {
  Vector3 position;
  float mass = DEFAULT_BALL_MASS;
  float radius = DEFAULT_BALL_RADIUS;
  float friction = DEFAULT_FRICTION;
  float energyLossAtCushion = DEFAULT_ENERGY_LOSS_AT_CUSHION;
};

// The table's ball list. Invariant: the ball at position i has id i; the first is the cue ball.
class BallManager {
 public:
  // Builds the list in id order from one set-up per ball (index = id).
  explicit BallManager(const std::vector<BallSetup>& setups, IMatchReports* reports = nullptr);
  ~BallManager();
  BallManager(const BallManager&) = delete;
  BallManager& operator=(const BallManager&) = delete;

  // The table most recently created, or nullptr.
  static BallManager* Instance();

  std::vector<Ball> balls;

  Ball& operator[](BallId id) { return balls[static_cast<size_t>(id)]; }
  const Ball& operator[](BallId id) const { return balls[static_cast<size_t>(id)]; }
  Ball& CueBall() { return balls.front(); }

  IMatchReports* Reports() const { return reports_; }
  void SetReports(IMatchReports* reports) { reports_ = reports; }

  // HardResetBalls on every ball in list order.
  void ReRack();

 private:
  IMatchReports* reports_ = nullptr;
};

}  // namespace orv
