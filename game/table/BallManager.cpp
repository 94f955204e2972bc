/*
 * Builds a table's balls from their set-ups, ties them to the table and passes pots to the match
 * reports.
 */
#include "game/table/BallManager.h"

#include <atomic>

#include "game/table/IMatchReports.h"
#include "game/table/TableLayout.h"

namespace orv {
namespace {
// Only the accessor reads it, never a table's step; atomic so that tables may be built and dropped
// on several threads (re-simulations on a worker pool).
std::atomic<BallManager*> g_instance{nullptr};
}  // namespace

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
    // The id equals the index because operator[] uses the id as a position in balls.
    b.id = static_cast<BallId>(i);
    b.ball.position = setups[i].position;
    b.ball.rotation = Quaternion::AngleAxisDeg(-90.0f, Vector3::Right());
    b.mass = setups[i].mass;
    b.radius = setups[i].radius;
    b.FRICTION = setups[i].friction;
    b.ENERGY_LOSS_AT_CUSHION = setups[i].energyLossAtCushion;
  }
  // Runs after the positions are set, since OnCreated copies them as the rack position that ReRack
  // returns to.
  for (Ball& b : balls) b.OnCreated(this);
  g_instance = this;
}

BallManager::~BallManager() {
  BallManager* self = this;
  // Clears the pointer only if it still names this table. With A built before B, dropping A leaves
  // B in place, while dropping B leaves nullptr, not A.
  g_instance.compare_exchange_strong(self, nullptr);
}

BallManager* BallManager::Instance() { return g_instance.load(); }

bool BallManager::IsBreak() const { return reports_ != nullptr && reports_->IsBreak(); }

void BallManager::ReRack() {
  for (Ball& b : balls) b.HardResetBalls();
}

void BallManager::DestroyBall(Ball& ball) {
  // Reported before this call sets pocketed; without reports the ball is just marked.
  if (reports_) reports_->OnPocketed(ball.id, ball.currentPocket);
  ball.pocketed = true;
}

}  // namespace orv
