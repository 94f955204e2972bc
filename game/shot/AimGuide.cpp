#include "game/shot/AimGuide.h"

#include <cmath>

#include "game/core/VectorMath.h"

namespace orv {
namespace {

BallType GroupOf(BallId id) {
  const int i = ToInt(id);
  if (i >= 1 && i <= 7) return BallType::Solid;
  if (i >= 9 && i <= 15) return BallType::Stripe;
  return BallType::None;
}

// Distance along d to a line lying `offset` away along an axis that makes the angle (cos, sin)
// with d: the hypotenuse over the offset and offset * tan.
float DistanceToLine(const CosSin& angle, float offset) {
  const float tan = angle.sin / angle.cos;
  return Vector3(std::fabs(tan * offset), 0.0f, offset).Magnitude();
}

// The ghost ball at the first cushion line along d; c + d r when no branch applies.
Vector3 CushionGhost(const Vector3& c, const Vector3& d, float r) {
  const Vector3 front = c + d * r;
  auto sideLine = [&]() {
    CosSin g = AngleCosSin(d, Vector3::Right());
    float xs = GUIDE_SIDE_LINE;
    if (!(g.cos > 0.0f)) {
      g = AngleCosSin(d, -Vector3::Right());
      xs = -GUIDE_SIDE_LINE;
    }
    if (!(g.cos > 0.0f)) return front;
    const Vector3 q = c + d * DistanceToLine(g, std::fabs(xs - c.x));
    return std::fabs(q.z) <= HALF_LENGTH ? q : front;
  };
  auto endLine = [&](float zs, const CosSin& b) {
    const Vector3 q = c + d * DistanceToLine(b, std::fabs(zs - c.z));
    return std::fabs(q.x) <= HALF_BREATH ? q : sideLine();
  };
  const CosSin toPlusZ = AngleCosSin(d, Vector3::Forward());
  if (toPlusZ.cos > 0.0f) return endLine(GUIDE_END_LINE, toPlusZ);
  const CosSin toMinusZ = AngleCosSin(d, -Vector3::Forward());
  if (toMinusZ.cos > 0.0f) return endLine(-GUIDE_END_LINE, toMinusZ);
  // Straight along +-x neither end line is met and the side line is not tried.
  return front;
}

Vector3 Horizontal(const Vector3& v) { return {v.x, 0.0f, v.z}; }

}  // namespace

AimGuideResult ComputeAimGuide(const std::vector<Ball>& balls, const Vector3& c, const Vector3& d, float aimValue,
                               const AimGuideRules& rules) {
  AimGuideResult out;
  const float r = balls.empty() ? DEFAULT_BALL_RADIUS : balls.front().radius;
  const BallId cueId = balls.empty() ? BallId::CueBall : balls.front().id;

  // Ball search: the first ball whose surface the cue ball's centre line passes within 2R of.
  const Ball* target = nullptr;
  Vector3 hit;
  float hitSqr = 0.0f;
  for (size_t i = 1; i < balls.size(); ++i) {
    const Ball& b = balls[i];
    if (b.id == cueId || b.pocketed) continue;
    const Vector3 t = b.Position() - c;
    const CosSin a = AngleCosSin(d, t);
    if (!(a.cos > 0.0f)) continue;  // at or behind the cue ball's side
    const float len = t.Magnitude();
    const float h = len * a.sin;
    const float twoR = 2.0f * b.radius;
    if (!(h < twoR)) continue;
    const Vector3 p = c + d * (len * a.cos - std::sqrt(twoR * twoR - h * h));
    const float sqr = (p - c).SqrMagnitude();
    if (target == nullptr || sqr < hitSqr) {
      target = &b;
      hit = p;
      hitSqr = sqr;
    }
  }

  const Vector3 raise{0.0f, GUIDE_RAISE, 0.0f};
  out.line1[0] = c + d * r + raise;
  bool afterLines = false;
  if (target == nullptr) {
    out.ghost = CushionGhost(c, d, r);
  } else {
    out.ghost = hit;
    out.ballPredicted = true;
    out.predictedBallId = target->id;
    const Vector3 b = target->Position();
    // Equal masses, object ball at rest: the cue ball keeps the tangential part, the object
    // ball takes the part along the line of centres.
    const Vector3 v = d * 2.0f;
    const Vector3 n = Normalize(b - out.ghost);
    const Vector3 tan{-n.z, n.y, n.x};
    const Vector3 cueAfter = Normalize(tan * Dot(tan, v));
    const Vector3 objAfter = Normalize(n * Dot(n, v));
    if (!IsZero(cueAfter)) out.axisOne = cueAfter;
    if (!IsZero(objAfter)) out.axisTwo = objAfter;
    if (IsZero(cueAfter)) {
      // A full hit: the object ball takes everything.
      out.axis1normalized = 0.0f;
      out.axis2normalized = 1.0f;
    } else {
      const float theta = AngleDeg(out.axisOne, d);
      out.axis1normalized = (90.0f - theta) / 90.0f;
      out.axis2normalized = theta / 90.0f;
    }

    if (target->id == BallId::Ball8) {
      out.ring = rules.onEight ? RingLook::White : RingLook::Red;
    } else {
      BallType own = BallType::None;
      if (rules.player == Players::PlayerOne) own = rules.groups[0];
      if (rules.player == Players::PlayerTwo && !rules.tutorial) own = rules.groups[1];
      out.ring = (own != BallType::None && GroupOf(target->id) != own) ? RingLook::Red : RingLook::White;
    }
    afterLines = out.ring == RingLook::White;
    if (afterLines) {
      out.line1[2] = out.ghost + Horizontal(out.axisOne) * Lerp(0.0f, aimValue, out.axis1normalized) + raise;
      out.line2[0] = b + raise;
      out.line2[1] = b + Horizontal(out.axisTwo) * Lerp(0.0f, aimValue, out.axis2normalized) + raise + raise;
    }
  }
  out.line1[1] = out.ghost + raise;
  if (!afterLines) {
    // The after-contact lines vanish onto the ghost ball.
    out.line1[2] = out.ghost + raise;
    out.line2[0] = out.ghost + raise;
    out.line2[1] = out.ghost + raise;
  }
  if (rules.watching) {
    out.ring = RingLook::White;
    out.ringTint = WATCHING_GUIDE_COLOUR;
    out.lineColour = WATCHING_GUIDE_COLOUR;
  }
  return out;
}

}  // namespace orv
