#include "game/table/Pockets.h"

#include <cmath>

#include "game/core/VectorMath.h"
#include "game/platform/Log.h"
#include "game/table/Ball.h"
#include "game/table/BallManager.h"

namespace orv {
namespace {
float HorizontalDistance(const Vector3& a, const Vector3& b) {
  const float dx = a.x - b.x, dz = a.z - b.z;
  return std::sqrt(dx * dx + dz * dz);
}

// Zone entry of a corner pocket at a sample point: near the mouth line and past the corner box.
bool EntersCorner(int index, float x, float z, float r) {
  if (!(std::fabs(x) > CORNER_ZONE_MIN_X && std::fabs(z) > CORNER_ZONE_MIN_Z)) return false;
  const float d = CORNER_MOUTHS[static_cast<size_t>(index)].Distance(x, z);
  return index == 3 ? d < r : d <= r;
}
// Whether a ball of radius r at (x, z) lies wholly beyond one of pocket k's jaw lines, on the
// far side from the channel: it is past the pocket's mouth, back along a cushion. A ball gets
// there only through a jaw (a jaw never reflects the same ball twice in a row, and spin can turn
// a reflected ball back into it); at the speed of any cue it cannot cross 2r in one step.
bool BeyondJaws(int k, float x, float z, float r) {
  const auto& centre = MOUTH_CENTRES[static_cast<size_t>(k)];
  for (const TableLine& jaw : JAW_LINES[static_cast<size_t>(k)]) {
    const float away = jaw.Value(centre[0], centre[1]) < 0.0f ? jaw.Value(x, z) : -jaw.Value(x, z);
    if (away / jaw.divisor >= r) return true;
  }
  return false;
}
}  // namespace

// Inlined into checkforPockets, the one caller, which the ball step calls in every moving step.
[[gnu::always_inline]] inline bool Ball::InPocketZone() {
  const float r = radius;
  const Vector3& pos = ball.position;
  if (currentPocket == PocketId::None) {
    // Far from every zone, which is the common case, the answer is known without the sample:
    // it lies within half the last move's length of lastInitialPositionBF.
    const Vector3 moved = pos - lastInitialPositionBF;
    const float reach = 0.5f * (std::fabs(moved.x) + std::fabs(moved.y) + std::fabs(moved.z)) * 1.001f + 1e-6f;
    const bool sampleClear = std::fabs(lastInitialPositionBF.x) + reach < CORNER_ZONE_MIN_X - 1e-6f ||
                             std::fabs(lastInitialPositionBF.z) + reach < CORNER_ZONE_MIN_Z - 1e-6f;
    const bool positionClear = !(std::fabs(pos.x) > CORNER_ZONE_MIN_X && std::fabs(pos.z) > CORNER_ZONE_MIN_Z);
    const bool middleClear = std::fabs(pos.z) >= MIDDLE_ZONE_HALF_WIDTH ||
                             (!(pos.x + r > HALF_BREATH) && !(pos.x - r < -HALF_BREATH));
    if (sampleClear && positionClear && middleClear) return false;
    // Half way along the last move, then the position itself.
    const Vector3 dir = Normalize(velocity);
    const Vector3 samples[2] = {lastInitialPositionBF + dir * ((pos - lastInitialPositionBF).Magnitude() * 0.5f), pos};
    for (const Vector3& s : samples) {
      for (int i = 0; i < 4; ++i) {
        if (EntersCorner(i, s.x, s.z, r)) {
          currentPocket = PocketOfIndex(i);
          return true;
        }
      }
      if (pos.x + r > HALF_BREATH && std::fabs(pos.z) < MIDDLE_ZONE_HALF_WIDTH) {
        currentPocket = PocketId::Five;
        return true;
      }
      if (pos.x - r < -HALF_BREATH && std::fabs(pos.z) < MIDDLE_ZONE_HALF_WIDTH) {
        currentPocket = PocketId::Six;
        return true;
      }
    }
    return false;
  }
  if (currentPocket == PocketId::Five && pos.x + r < HALF_BREATH && std::fabs(pos.z) < MIDDLE_ZONE_HALF_WIDTH) {
    currentPocket = PocketId::None;
    return false;
  }
  if (currentPocket == PocketId::Six && pos.x - r > -HALF_BREATH && std::fabs(pos.z) < MIDDLE_ZONE_HALF_WIDTH) {
    currentPocket = PocketId::None;
    return false;
  }
  if (std::fabs(pos.x) + r < HALF_BREATH && std::fabs(pos.z) + r < HALF_LENGTH) {
    currentPocket = PocketId::None;
    pocketed = false;
    crossedEdge = false;
  }
  return true;
}

bool Ball::checkforPockets() {
  // A ball in a zone but wholly past its pocket's mouth still meets the straight cushions:
  // without them it could roll on along the rail in the zone and out through the table's end.
  if (!InPocketZone()) return false;
  return pocketed || currentPocket == PocketId::None ||
         !BeyondJaws(PocketIndex(currentPocket), ball.position.x, ball.position.z, radius);
}

void Pockets::ClearLastReflected(BallId id) {
  const auto i = static_cast<size_t>(id);
  if (i < lastReflected_.size()) lastReflected_[i] = NO_JAW;
}

int Pockets::LastReflected(BallId id) const {
  const auto i = static_cast<size_t>(id);
  return i < lastReflected_.size() ? lastReflected_[i] : NO_JAW;
}

void Pockets::FixedStep(BallManager& manager) {
  // A ball outside every pocket zone has nothing to do here, which is most balls in most steps.
  Ball* const balls = manager.balls.data();
  const size_t n = manager.balls.size();
  for (size_t i = 0; i < n; ++i) {
    if (balls[i].currentPocket != PocketId::None) StepBall(manager, i);
  }
}

void Pockets::StepBall(BallManager& manager, size_t index) {
  Ball& b = manager.balls[index];
  if (b.currentPocket == PocketId::None) return;
  const int k = PocketIndex(b.currentPocket);
  const PocketLayout& pocket = pockets[static_cast<size_t>(k)];
  const float r = b.radius;

  if (b.pocketed) {
    const float d = HorizontalDistance(b.ball.position, pocket.hole);
    if (!b.crossedEdge && POCKET_HOLE_RADIUS > d + r) {
      b.crossedEdge = true;
      b.gravity = true;
    }
    // The hole wall keeps a falling ball within 0.0628 - r of the hole's centre.
    if (b.crossedEdge && !b.onPotRail && d + r >= POCKET_WALL_RADIUS) {
      const Vector3 n = Normalize(Vector3{pocket.hole.x - b.ball.position.x, 0.0f, pocket.hole.z - b.ball.position.z});
      const Vector3 onWall = Vector3{pocket.hole.x, b.ball.position.y, pocket.hole.z} - n * (POCKET_WALL_RADIUS - r);
      b.ball.position = onWall;
      b.initialPositionBF = onWall;
      b.lastInitialPositionBF = onWall;
      b.ReflectAlong(n);
    }
    return;
  }

  // Potted on reaching the detector's circle.
  if (HorizontalDistance(b.ball.position, pocket.detector) < POCKET_DETECTOR_RADIUS + r) {
    manager.sounds.Push(SoundId::PocketDrop, 1.0f);
    manager.DestroyBall(b);
    ClearLastReflected(b.id);
    const float speed = b.velocity.Magnitude();
    if (speed > POT_SPEED_LIMIT) b.velocity = Normalize(b.velocity) * POT_SPEED_LIMIT;
    return;
  }

  // Jaws: four points along the last move, jaw 1 then jaw 2 at each.
  const Vector3 from = b.lastInitialPositionBF;
  const Vector3 dir = Normalize(b.velocity);
  const float moved = (b.ball.position - from).Magnitude();
  const Vector3 samples[4] = {from + dir * (moved * 0.25f), from + dir * (moved * 0.5f), from + dir * (moved * 0.75f),
                              b.ball.position};
  const auto slot = static_cast<size_t>(b.id);
  for (const Vector3& s : samples) {
    for (int j = 0; j < 2; ++j) {
      const TableLine& jaw = JAW_LINES[static_cast<size_t>(k)][static_cast<size_t>(j)];
      if (!(jaw.Distance(s.x, s.z) < r)) continue;
      const int key = k * 2 + j;
      if (lastReflected_[slot] == key) continue;
      const Vector3& w = pocket.jawNormals[static_cast<size_t>(j)];
      // Moving into the jaw: the reflected direction points away from it.
      if (!(Dot(b.ReflectAlongTest(w), w) < 0.0f)) continue;
      lastReflected_[slot] = static_cast<int8_t>(key);
      b.ReflectAlong(w);
      if (j == 1 && (b.currentPocket == PocketId::Two || b.currentPocket == PocketId::Four))
        Log().Info("Reflect along cornor 4 2");
    }
  }
}

}  // namespace orv
