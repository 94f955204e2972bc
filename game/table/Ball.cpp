#include "game/table/Ball.h"

#include "game/core/VectorMath.h"
#include "game/table/BallManager.h"

namespace orv {

void Ball::OnCreated(BallManager* manager) {
  ballManager = manager;
  ballOriginalPosition = ball.position;
  initialPositionBF = ball.position;
  lastInitialPositionBF = ball.position;
}

void Ball::ResetCueBall() {
  gravity = false;
  velocity = Vector3::Zero();
  crossedEdge = false;
  gravityStartTime = 0.0f;
  onHitBorder = false;
  onPotRail = false;
  pocketed = false;
  potComplete = false;
  distanceAfterPot = 0.0f;
  currentPocket = PocketId::None;
  initialAngularVelocity = Vector3::Zero();
}

void Ball::HardResetBalls() {
  ResetCueBall();
  resetDue = false;
  ball.visible = true;
  fx.visible = true;
  ball.position = ballOriginalPosition;
  initialPositionBF = ballOriginalPosition;
  lastInitialPositionBF = ballOriginalPosition;
  ball.rotation = Quaternion::AngleAxisDeg(-90.0f, Vector3::Right());
}

void Ball::ResetCueBallPosition() {
  ResetCueBall();
  resetDue = false;
  ball.visible = true;
  fx.visible = true;
  ball.position = ballOriginalPosition;
  initialPositionBF = ballOriginalPosition;
  lastInitialPositionBF = ballOriginalPosition;
  // One pass in list order: a covering ball pushes the cue ball three radii away along the line
  // from it; later balls see the moved cue ball, earlier ones are not looked at again.
  for (Ball& other : ballManager->balls) {
    if (&other == this) continue;
    if (Distance(other.ball.position, ball.position) < 2.0f * radius) {
      Vector3 away = Normalize(ball.position - other.ball.position);
      // A ball standing exactly on the spot gives no direction: go towards the breaking end.
      if (away == Vector3::Zero()) away = {0.0f, 0.0f, -1.0f};
      ball.position = other.ball.position + away * (3.0f * radius);
    }
  }
}

}  // namespace orv
