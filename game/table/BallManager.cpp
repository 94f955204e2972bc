#include "game/table/BallManager.h"

namespace orv {
namespace {
BallManager* g_instance = nullptr;
}

BallManager::BallManager(const std::vector<BallSetup>& setups, IMatchReports* reports) : reports_(reports) {
  balls.resize(setups.size());
  for (size_t i = 0; i < setups.size(); ++i) {
    Ball& b = balls[i];
    b.id = static_cast<BallId>(i);
    b.ball.position = setups[i].position;
    b.ball.rotation = Quaternion::AngleAxisDeg(-90.0f, Vector3::Right());
    b.mass = setups[i].mass;
    b.radius = setups[i].radius;
    b.FRICTION = setups[i].friction;
    b.ENERGY_LOSS_AT_CUSHION = setups[i].energyLossAtCushion;
  }
  for (Ball& b : balls) b.OnCreated(this);
  g_instance = this;
}

BallManager::~BallManager() {
  if (g_instance == this) g_instance = nullptr;
}

BallManager* BallManager::Instance() { return g_instance; }

void BallManager::ReRack() {
  for (Ball& b : balls) b.HardResetBalls();
}

}  // namespace orv
