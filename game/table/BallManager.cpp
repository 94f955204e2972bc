#include "game/table/BallManager.h"

#include "game/table/IMatchReports.h"
#include "game/table/TableLayout.h"

namespace orv {
namespace {
BallManager* g_instance = nullptr;
}

BallManager::BallManager(const std::vector<BallSetup>& setups, IMatchReports* reports)
    : pockets(TableLayout::Default().pockets), reports_(reports) {
  Build(setups);
}

BallManager::BallManager(const TableLayout& layout, IMatchReports* reports)
    : pockets(layout.pockets), reports_(reports) {
  Build(layout.BallSetups());
}

void BallManager::Build(const std::vector<BallSetup>& setups) {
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

bool BallManager::IsBreak() const { return reports_ != nullptr && reports_->IsBreak(); }

void BallManager::ReRack() {
  for (Ball& b : balls) b.HardResetBalls();
}

void BallManager::DestroyBall(Ball& ball) {
  if (reports_) reports_->OnPocketed(ball.id, ball.currentPocket);
  ball.pocketed = true;
}

}  // namespace orv
