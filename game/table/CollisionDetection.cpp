#include "game/table/CollisionDetection.h"

#include "game/core/GameInput.h"
#include "game/core/VectorMath.h"
#include "game/table/BallManager.h"

namespace orv {

void DetectBallCollisions(BallManager& manager) {
  if (GameInput::MoveCueBall) return;
  auto& balls = manager.balls;
  for (size_t i = 0; i < balls.size(); ++i) {
    Ball& bi = balls[i];
    // A ball taken off the table is hidden under it: it pushes nothing.
    if (!bi.ball.visible || bi.velocity.Magnitude() != 0.0f) continue;
    for (size_t j = i + 1; j < balls.size(); ++j) {
      Ball& bj = balls[j];
      if (bi.id == bj.id || !bj.ball.visible || bj.velocity.Magnitude() != 0.0f) continue;
      const float dist = Distance(bi.ball.position, bj.ball.position);
      const float reach = bi.radius + bj.radius;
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
    }
  }
}

void StepTable(BallManager& manager) {
  for (Ball& b : manager.balls) {
    if (b.ball.visible) b.FixedStep();
  }
  manager.pockets.FixedStep(manager);
  DetectBallCollisions(manager);
}

}  // namespace orv
