#include "game/table/CollisionDetection.h"

#include <algorithm>
#include <cmath>

#include "game/core/VectorMath.h"
#include "game/platform/FixedStep.h"
#include "game/table/BallManager.h"
#include "game/table/BallTurns.h"

namespace orv {

void DetectBallCollisions(BallManager& manager, bool cueBallInHand) {
  auto& balls = manager.balls;
  auto& memo = manager.restMemo;
  memo.resize(balls.size());
  if (cueBallInHand) {
    for (auto& m : memo) m.settled = false;  // the pass was skipped: nothing is known of this step
    return;
  }
  // A ball taken off the table is hidden under it: it pushes nothing. |v| is zero exactly when
  // |v|^2 is, since the length is the square root of that sum.
  bool resting[static_cast<size_t>(BallId::None) + 1] = {};
  bool settled[static_cast<size_t>(BallId::None) + 1] = {};
  bool pushed[static_cast<size_t>(BallId::None) + 1] = {};
  const size_t n = std::min(balls.size(), sizeof resting);
  bool anyFresh = false;
  const Ball* const ball = balls.data();
  BallManager::RestMemo* const mem = memo.data();
  for (size_t i = 0; i < n; ++i) {
    const Ball& b = ball[i];
    BallManager::RestMemo& m = mem[i];
    // What the memory keeps if no pair is tested; a pass that tests pairs rewrites it at its end.
    if (!b.ball.visible || b.velocity.SqrMagnitude() != 0.0f) {
      m.settled = false;
      continue;
    }
    resting[i] = true;
    settled[i] = m.settled && m.position == b.ball.position;
    anyFresh = anyFresh || !settled[i];
    m.settled = true;
  }
  // Every resting ball is where it rested through the last pass: every pair gives the same answer.
  if (!anyFresh) return;
  for (size_t i = 0; i < n; ++i) {
    Ball& bi = balls[i];
    if (!resting[i]) continue;
    for (size_t j = i + 1; j < n; ++j) {
      Ball& bj = balls[j];
      if (!resting[j] || (settled[i] && settled[j]) || bi.id == bj.id) continue;
      const float reach = bi.radius + bj.radius;
      // Apart by clearly more than the reach along one axis: the distance cannot come out below it.
      const float clear = reach * 1.001f + 1e-6f;
      const Vector3 d = bi.ball.position - bj.ball.position;
      if (std::fabs(d.x) > clear || std::fabs(d.z) > clear || std::fabs(d.y) > clear) continue;
      const float dist = Distance(bi.ball.position, bj.ball.position);
      if (!(dist < reach)) continue;
      const float o = (reach - dist) / 2.0f;
      const Vector3 before = bi.ball.position;
      Vector3 away = Normalize(bi.ball.position - bj.ball.position);
      // Two balls on the very same spot give no direction: part them along z.
      if (away == Vector3::Zero()) away = {0.0f, 0.0f, -1.0f};
      bi.ball.position = bi.ball.position + away * o;
      Vector3 back = Normalize(bj.ball.position - before);
      if (back == Vector3::Zero()) back = -away;
      bj.ball.position = bj.ball.position + back * o;
      pushed[i] = pushed[j] = true;
      settled[i] = settled[j] = false;
    }
  }
  for (size_t i = 0; i < n; ++i) memo[i] = {balls[i].ball.position, resting[i] && !pushed[i]};
}

void StepTable(BallManager& manager, const StepInput& input) {
  // The lanes are live only inside this loop; the guard also ends them should a step throw.
  struct LiveLanes {
    BallManager& m;
    explicit LiveLanes(BallManager& manager_) : m(manager_) {
      for (size_t i = 0; i < m.balls.size(); ++i) m.CopyToLanes(i);
      m.lanes.live = m.balls.size() <= BallManager::Lanes::CAPACITY;
      m.turns.count = 0;
      m.turns.queued = 0;
    }
    ~LiveLanes() { m.lanes.live = false; }
    LiveLanes(const LiveLanes&) = delete;
    LiveLanes& operator=(const LiveLanes&) = delete;
  };
  manager.stepInput = input;
  {
    LiveLanes live(manager);
    for (size_t i = 0; i < manager.balls.size(); ++i) {
      Ball& b = manager.balls[i];
      if (!b.ball.visible) continue;
      b.FixedStep();
    }
    ApplyQueuedTurns(manager, FIXED_STEP);
  }
  manager.pockets.FixedStep(manager);
  DetectBallCollisions(manager, input.cueBallInHand);
}

}  // namespace orv
