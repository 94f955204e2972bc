// The ball's motion step, contact prediction and resolution.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

#include "game/core/DetMath.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"
#include "game/platform/FixedStep.h"
#include "game/table/Ball.h"
#include "game/table/BallManager.h"
#include "game/table/BallTurns.h"
#include "game/table/IMatchReports.h"
#include "game/table/PocketGeometry.h"
#include "game/table/StripTest.h"

namespace orv {
namespace {
constexpr float SPIN_KEEP_SPEED = 0.5f;       // below this speed a ball carries no spin
constexpr float BACKSPIN_HACK_SCALE = 30.0f;  // spin weight while the draw-and-follow boost holds
constexpr float CUSHION_SPIN_TURN = 50.0f;    // radians of rebound turn per unit of side spin
constexpr float CUSHION_SPIN_DIVISOR = 1.2f;
constexpr float SOUND_FULL_SPEED = 3.5f;

// Horizontal (x, z) turned by theta radians about the vertical axis.
Vector3 TurnAboutVertical(const Vector3& v, float theta) {
  float s, c;
  det::SinCos(theta, s, c);
  return {v.x * c + v.z * s, v.y, v.z * c - v.x * s};
}

float Sign(float v) { return v < 0.0f ? -1.0f : 1.0f; }

Vector3 PotRailDirection(PocketId p) {
  switch (p) {
    case PocketId::One:
    case PocketId::Four: return {0.0f, 0.0f, -POT_RAIL_SPEED};
    case PocketId::Two:
    case PocketId::Three: return {0.0f, 0.0f, POT_RAIL_SPEED};
    case PocketId::Five: return {-POT_RAIL_SPEED, 0.0f, 0.0f};
    case PocketId::Six: return {POT_RAIL_SPEED, 0.0f, 0.0f};
    case PocketId::None: break;
  }
  return Vector3::Zero();
}
}  // namespace

float Ball::GetVelocityFromKineticEnergy(float e) const { return std::sqrt(2.0f * e / mass); }

float Ball::GetEnergyAtDistance(float d) const {
  const float mu = reduceDynamicFriction ? REDUCED_DYNAMIC_FRICTION : FRICTION;
  return crossedEdge ? d * mass * mu : d * mass * mu * GRAVITY;
}

float Ball::GetEnergyLossHitOnCushion() const {
  return GetCurrentKineticEnergy(velocity.Magnitude()) / ENERGY_LOSS_AT_CUSHION;
}

float Ball::GetEnergyLossOnBallToBallHit() const {
  const float share = ballManager->IsBreak() ? BALL_TO_BALL_ENERGY_LOSS_BREAK : BALL_TO_BALL_ENERGY_LOSS;
  return share * GetCurrentKineticEnergy(velocity.Magnitude());
}

Vector3 Ball::GetRelativeVelocity() const {
  Vector3 s = initialAngularVelocity;
  if (useBackspinHack) s = Normalize(s) * (s.Magnitude() * BACKSPIN_HACK_SCALE);
  Vector3 rel = Cross(s, Vector3::Down()) + velocity;
  rel.y = 0.0f;
  return rel;
}

void Ball::ReflectAlong(const Vector3& normal) {
  velocity = Normalize(Reflect(Normalize(velocity), normal)) * velocity.Magnitude();
  onHitBorder = true;
}

Vector3 Ball::ReflectAlongTest(const Vector3& normal) const { return Normalize(Reflect(Normalize(velocity), normal)); }

void Ball::FixedStep() {
  const float dt = FIXED_STEP;
  IMatchReports* reports = ballManager->Reports();

  // A ball at rest with nothing pending: steps 1 to 6 only clear its spin and flags (its energy
  // is zero, so step 6 stops it), then steps 12 and 13 do their bookkeeping.
  if (velocity.SqrMagnitude() == 0.0f && !onHitBorder && !collidedWithBall && !gravity && !onPotRail &&
      initialPositionBF == lastInitialPositionBF) {
    initialAngularVelocity = Vector3::Zero();
    isBallMovedInTurn = false;
    if (lastBallToBallHitTime > NEGLECT_DYNAMIC_FRICTION_AT) reduceDynamicFriction = false;
    velocity = Vector3::Zero();
    lastBallToBallHitTime += dt;
    lastInitialPositionBF = initialPositionBF;
    initialPositionBF = ball.position;
    nextBallId = BallId::None;
    return;
  }

  // 1. No spin below 0.5 m/s.
  if (velocity.Magnitude() < SPIN_KEEP_SPEED) initialAngularVelocity = Vector3::Zero();

  // 2. Motion report (never for the cue ball).
  const bool still = IsZero(velocity);
  if (isBallMovedInTurn && still) isBallMovedInTurn = false;
  if (!pocketed && !isBallMovedInTurn && !still && id != BallId::CueBall) {
    isBallMovedInTurn = true;
    if (reports) reports->OnBallMoved(id);
  }

  // 3. The cushion loss of the previous step's reflection.
  if (onHitBorder) {
    if (reports) reports->OnBallHitRail(id);
    const float speed = velocity.Magnitude();
    if (!gravity) ballManager->sounds.Push(SoundId::Cushion, Lerp(0.6f, 1.0f, speed / SOUND_FULL_SPEED));
    onHitBorder = false;
    const float ke = GetCurrentKineticEnergy(speed);
    const float e = ke - ke / ENERGY_LOSS_AT_CUSHION;
    if (e > 0.0f) {
      velocity = Normalize(velocity) * GetVelocityFromKineticEnergy(e);
      OnHit();
    }
  }

  // 4. The loss of a ball-to-ball contact resolved since the last step.
  if (collidedWithBall) {
    initialAngularVelocity = R3(initialAngularVelocity * 0.5f);
    const float e = GetCurrentKineticEnergy(velocity.Magnitude()) - GetEnergyLossOnBallToBallHit();
    velocity = Normalize(velocity) * GetVelocityFromKineticEnergy(e);
    lastBallToBallHitTime = 0.0f;
    collidedWithBall = false;
    reduceDynamicFriction = true;
  } else if (lastBallToBallHitTime > NEGLECT_DYNAMIC_FRICTION_AT) {
    reduceDynamicFriction = false;
  }

  // 5. Spin decay; a rounded spin moves back to the same thousandths.
  const float spinMag = initialAngularVelocity.Magnitude();
  if (spinMag > 0.0f) {
    if (spinMag > NEGLECT_ANGULAR_VELOCITY_AT)
      initialAngularVelocity = R3(Normalize(initialAngularVelocity) * (spinMag - AngularResistence));
    else
      initialAngularVelocity = Vector3::Zero();
  }

  // 6. Friction over the distance moved in the previous step.
  float energy = GetCurrentKineticEnergy(velocity.Magnitude()) -
                 GetEnergyAtDistance((initialPositionBF - lastInitialPositionBF).Magnitude());
  if (energy <= 0.0f && !gravity) {
    velocity = Vector3::Zero();
  } else {
    // 7. The end of the roll along the pot rail.
    if (onPotRail && distanceAfterPot > POT_RAIL_LENGTH && !potComplete) {
      potComplete = true;
      if (id == BallId::CueBall) resetDue = true;
      ball.visible = false;
      fx.visible = false;
    }

    // 8. Speed from the energy, direction from the contact point's velocity.
    const float speed = energy > 0.0f ? GetVelocityFromKineticEnergy(energy) : 0.0f;
    velocity = Normalize(GetRelativeVelocity()) * speed;
    if (gravity && !onPotRail) {
      velocity = velocity + Vector3{0.0f, -GRAVITY * (gravityStartTime + dt), 0.0f};
      gravityStartTime += dt;
      if (ball.position.y <= POT_RAIL_HEIGHT) {
        onPotRail = true;
        velocity = PotRailDirection(currentPocket);
      }
    }

    // 9. Move, stopping at a predicted contact inside this step.
    const float mag = velocity.Magnitude();
    const Vector3 target = initialPositionBF + Normalize(velocity) * mag * dt;
    if (nextBallId == BallId::None) {
      ball.position = target;
    } else {
      const float toHit = (hitAt - initialPositionBF).Magnitude();
      const float toTarget = (target - initialPositionBF).Magnitude();
      if (toHit <= toTarget) {
        ball.position = hitAt;
        const float e = GetCurrentKineticEnergy(mag) + GetEnergyAtDistance((target - hitAt).Magnitude());
        velocity = Normalize(velocity) * GetVelocityFromKineticEnergy(e);
        Distribute();
      } else {
        ball.position = target;
      }
    }

    // 10. Turn the drawn ball by its rolling rate and side spin: one turn about the combined axis
    // of the three rates (x, the downward axis, -z), by the combined angle.
    angularVelocity = {velocity.z / radius, 0.0f, velocity.x / radius};
    const Vector3 rates{angularVelocity.x, -initialAngularVelocity.y, -angularVelocity.z};
    if (ballManager->lanes.live) {
      QueueTurn(*ballManager, static_cast<size_t>(id), rates, dt);
    } else {
      TurnBall(ball.rotation, rates, dt);
    }

    // 11. Pockets, else the straight cushions: ends first, then sides (a corner meets both).
    if (!checkforPockets()) {
      if (std::fabs(ball.position.z) + std::fabs(radius) > HALF_LENGTH) {
        ball.position.z = Sign(ball.position.z) * (HALF_LENGTH - radius);
        ReflectOffCushion({0.0f, 0.0f, -1.0f});
      }
      if (std::fabs(ball.position.x) + std::fabs(radius) > HALF_BREATH) {
        ball.position.x = Sign(ball.position.x) * (HALF_BREATH - radius);
        ReflectOffCushion({-1.0f, 0.0f, 0.0f});
      }
    }
  }

  // 12. Bookkeeping of the step positions.
  lastBallToBallHitTime += dt;
  lastInitialPositionBF = initialPositionBF;
  initialPositionBF = ball.position;
  if (onPotRail) distanceAfterPot += (initialPositionBF - lastInitialPositionBF).Magnitude();
  if (ballManager->lanes.live) ballManager->CopyToLanes(static_cast<size_t>(id));

  // 13. The next contact.
  OnHit();
}

void Ball::ReflectOffCushion(const Vector3& n) {
  useBackspinHack = false;
  const Vector3 s = initialAngularVelocity;
  const float spinMag = s.Magnitude();
  const Vector3 a = Reflect(TurnAboutVertical(velocity, CUSHION_SPIN_TURN * s.y), n);
  const Vector3 b = Reflect(Normalize(velocity), n);
  velocity = Normalize(Normalize(b) + Normalize(a)) * velocity.Magnitude();
  onHitBorder = true;
  const Vector3 q = Vector3{0.0f, s.y, 0.0f} + Normalize(Cross(Vector3::Up(), Normalize(velocity))) * spinMag;
  initialAngularVelocity = R3(Vector3{-q.x / CUSHION_SPIN_DIVISOR, -q.y / CUSHION_SPIN_DIVISOR, q.z});
}


void Ball::OnHit() {
  nextBallId = BallId::None;
  const float speed = velocity.Magnitude();
  if (speed == 0.0f) return;
  const float dt = FIXED_STEP;
  const Vector3 centre = ball.position;
  const Vector3 dir = Normalize(velocity);
  const float twoR = 2.0f * radius;
  const float vv = velocity.SqrMagnitude();
  const double vvd = vv;
  // A ball more than 1% beyond 2r off the line of travel (within 3 m) cannot pass the exact test
  // below whatever its rounding; these bounds are taken in double (squared, times |v|^2) so they
  // only skip balls that the exact test would turn down.
  const double reject = static_cast<double>(twoR) * 1.01;
  const double rejectPerp2 = reject * reject;
  const double dt2 = static_cast<double>(dt) * static_cast<double>(dt) * 1.0001;
  // The exact test of one other ball: true with the contact point and its distance.
  auto exact = [&](const Ball& other, Vector3& p, float& dist) {
    // Where the other ball will be one step from now, its friction taken with this ball's values.
    Vector3 predicted = other.ball.position;
    const float uu = other.velocity.SqrMagnitude();
    if (uu != 0.0f) {
      // It moves at most u dt this step: off the line by more than 2.02 r + u dt now (tested as
      // perp^2 > 2 (2.02 r)^2 + 2 (u dt)^2), it is off the line then.
      const Vector3 t0 = predicted - centre;
      const double tt0 = t0.SqrMagnitude();
      if (tt0 < 8.0) {
        const double d0 = Dot(velocity, t0);
        if (tt0 * vvd - d0 * d0 > (2.0 * rejectPerp2 + 2.0 * static_cast<double>(uu) * dt2) * vvd) return false;
      }
      const float u = other.velocity.Magnitude();
      const float loss = GetEnergyAtDistance((other.initialPositionBF - other.lastInitialPositionBF).Magnitude());
      const float e = 0.5f * mass * u * u - loss;
      if (e > 0.0f) predicted = predicted + Normalize(other.velocity) * GetVelocityFromKineticEnergy(e) * dt;
    }
    const Vector3 t = predicted - centre;
    // Only balls in front (angle below 90 degrees) can be met along the line of travel.
    const float dot = Dot(velocity, t);
    const float tt = t.SqrMagnitude();
    if (dot <= 0.0f && vv * tt >= 1e-29f) return false;
    if (tt < 9.0f) {
      const double dd = dot;
      if (static_cast<double>(tt) * vvd - dd * dd > rejectPerp2 * vvd) return false;
    }
    const CosSin cs = AngleCosSin(velocity, t);
    if (!(cs.cos > 0.0f)) return false;
    const float tLen = t.Magnitude();
    const float h = tLen * cs.sin;
    if (!(h < twoR)) return false;
    p = centre + dir * (tLen * cs.cos - std::sqrt(4.0f * radius * radius - h * h));
    dist = (p - centre).Magnitude();
    return true;
  };
  float keptDistance = 0.0f;
  auto consider = [&](const Ball& other) {
    Vector3 p;
    float dist;
    if (!exact(other, p, dist)) return;
    // Of two contacts at the same distance the first in the list stays.
    if (nextBallId == BallId::None || dist < keptDistance) {
      hitAt = p;
      nextBallId = other.id;
      keptDistance = dist;
    }
  };

  auto& balls = ballManager->balls;
  const BallManager::Lanes& lanes = ballManager->lanes;
  if (lanes.live && StripTestHolds(*this)) {
    // In list order, as below.
    for (uint64_t keep = StripTest(*this, lanes, balls.size()); keep != 0; keep &= keep - 1) {
      const Ball& other = balls[static_cast<size_t>(std::countr_zero(keep))];
      if (&other == this || other.pocketed) continue;
      consider(other);
    }
    return;
  }
  for (const Ball& other : balls) {
    if (&other == this || other.pocketed) continue;
    consider(other);
  }
}

void Ball::Distribute() {
  Ball& b1 = *this;
  Ball& b2 = ballManager->balls[static_cast<size_t>(nextBallId)];
  b1.useBackspinHack = false;
  const float u0 = b1.velocity.Magnitude();
  b1.nextBallId = BallId::None;
  b2.nextBallId = BallId::None;

  const Vector3 n = Normalize(b2.ball.position - b1.ball.position);
  const Vector3 t{-n.z, n.y, n.x};
  const Vector3 v1 = b1.velocity, v2 = b2.velocity;
  const float a1 = Dot(n, v1), tb1 = Dot(t, v1), a2 = Dot(n, v2), tb2 = Dot(t, v2);
  const float m1 = b1.mass, m2 = b2.mass;
  const float a1n = (a1 * (m1 - m2) + 2.0f * m2 * a2) / (m1 + m2);
  const float a2n = (2.0f * m1 * a1 + a2 * (m2 - m1)) / (m1 + m2);
  b1.velocity = {a1n * n.x + tb1 * t.x, v1.y, a1n * n.z + tb1 * t.z};
  b2.velocity = {a2n * n.x + tb2 * t.x, v2.y, a2n * n.z + tb2 * t.z};
  b1.collidedWithBall = true;
  b2.collidedWithBall = true;

  // Draw and follow: a nearly full hit with strong vertical spin input keeps the cue ball alive.
  if (b1.id == BallId::CueBall && std::fabs(ballManager->stepInput.strokeSpin.y) > 0.5f && u0 > 1.8f &&
      b1.velocity.Magnitude() < 0.5f) {
    if (u0 > 2.3f && b1.velocity.Magnitude() < 0.1f) {
      b1.velocity = Normalize(b1.velocity) * 1.0f;
      b1.useBackspinHack = true;
    } else {
      b1.velocity = Normalize(b1.velocity) * 0.7f;
    }
  }

  IMatchReports* reports = ballManager->Reports();
  if (reports && (!IsZero(b1.velocity) || !IsZero(b2.velocity))) reports->OnBallToBallContact(b1.id, b2.id);
  const float quiet = ballManager->IsBreak() ? 0.05f : 0.1f;
  ballManager->sounds.Push(SoundId::BallToBall, Lerp(quiet, 1.0f, b1.velocity.Magnitude() / SOUND_FULL_SPEED));

  // Inside the table's step both balls' lane copies must follow the contact before any prediction.
  if (ballManager->lanes.live) {
    ballManager->CopyToLanes(static_cast<size_t>(b1.id));
    ballManager->CopyToLanes(static_cast<size_t>(b2.id));
  }
  b1.OnHit();
  b2.OnHit();
  ballManager->pockets.ClearLastReflected(b1.id);
  ballManager->pockets.ClearLastReflected(b2.id);
}

}  // namespace orv
