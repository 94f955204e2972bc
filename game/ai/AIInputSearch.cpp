// The computer's shot search: candidates, balls in the way, the level filter, the rule-out of
// impossible cuts and the choice.
#include <algorithm>
#include <cmath>

#include "game/ai/AIInput.h"
#include "game/ai/AIShotMath.h"
#include "game/core/Random.h"
#include "game/core/VectorMath.h"
#include "game/table/Ball.h"

namespace orv {

namespace {
constexpr int FIRST_OBJECT_BALL = 1;
constexpr int LAST_OBJECT_BALL = 15;
// A first touching point more than 5 degrees around the object ball from the ghost point means the
// cue ball would meet the ball before reaching the ghost point.
const float CUT_TOLERANCE_COS = std::cos(5.0f * 0.017453292f);

int LastObjectBall(const std::vector<Ball>& balls) {
  return std::min(LAST_OBJECT_BALL, static_cast<int>(balls.size()) - 1);
}

// Whether a ball of radius rk lies in a leg's corridor: u is the leg's direction and v the vector
// between the ball and the leg's starting point, oriented so that a ball along the leg makes an
// angle below 90 degrees with u; in the way when that holds and the ball's distance from the line
// (|v| sin angle) is below 2 rk. How far along the leg the ball lies is not compared. Worked on
// squares (|v|^2 sin^2 = |v|^2 - (u.v)^2 / |u|^2) so the hot loop needs no root; a zero-length
// vector counts as angle 0, distance 0, as the angle convention gives.
bool InCorridor(const Vector3& u, float uu, const Vector3& v, float rk) {
  const float vv = v.SqrMagnitude();
  if (uu * vv < 1e-30f) return true;
  const float uv = Dot(u, v);
  if (!(uv > 0.0f)) return false;
  const float limit = 2.0f * rk;
  return vv - uv * uv / uu < limit * limit;
}
}  // namespace

bool AIInput::MiddleCornerTest(const Vector3& position) { return orv::MiddleCornerTest(position); }

const Vector3& AIInput::PositionOf(int id) const { return (*deps_.balls)[static_cast<size_t>(id)].Position(); }

void AIInput::RefreshLegalTargets() {
  legal_.fill(false);
  const int last = LastObjectBall(*deps_.balls);
  for (int id = FIRST_OBJECT_BALL; id <= last; ++id) legal_[static_cast<size_t>(id)] = deps_.match->isValidBall(ToBallId(id));
}

void AIInput::ResetMaps() {
  for (auto& corners : aiMapCorners) corners.Clear();
}

void AIInput::BuildMap() {
  RefreshLegalTargets();
  const std::vector<Ball>& balls = *deps_.balls;
  const Vector3 w = balls.front().Position();
  const int last = LastObjectBall(balls);
  for (int p = 0; p < POCKET_COUNT; ++p) {
    const Vector3& pocket = deps_.passage[static_cast<size_t>(p)];
    const bool middle = p >= 4;  // Five and Six
    const float cueToPocket = (pocket - w).Magnitude();
    for (int id = FIRST_OBJECT_BALL; id <= last; ++id) {
      const Ball& b = balls[static_cast<size_t>(id)];
      if (!legal_[static_cast<size_t>(id)] || b.pocketed) continue;
      const Vector3& pos = b.Position();
      if (middle && !MiddleCornerTest(pos)) continue;
      if (!(cueToPocket > (pocket - pos).Magnitude())) continue;
      const Vector3 ghost = pos + Normalize(pos - pocket) * (2.0f * b.radius);
      aiMapCorners[static_cast<size_t>(p)].maps.emplace_back(ToBallId(id), p, ghost);
    }
  }
}

void AIInput::BuildObstacles() {
  const std::vector<Ball>& balls = *deps_.balls;
  const Vector3 w = balls.front().Position();
  const int last = LastObjectBall(balls);
  for (auto& corners : aiMapCorners) {
    for (AIMapCorner& map : corners.maps) {
      const Vector3& pocket = deps_.passage[static_cast<size_t>(map.cornerNo)];
      const Vector3& b = PositionOf(ToInt(map.ballId));
      const Vector3 afterDir = b - pocket;               // pocket towards the object ball
      const Vector3 beforeDir = map.ballIncidentAt - w;  // cue ball towards the ghost point
      const float afterSqr = afterDir.SqrMagnitude(), beforeSqr = beforeDir.SqrMagnitude();
      for (int id = FIRST_OBJECT_BALL; id <= last; ++id) {
        const Ball& k = balls[static_cast<size_t>(id)];
        if (k.pocketed || ToBallId(id) == map.ballId) continue;
        const bool allowed = legal_[static_cast<size_t>(id)];
        if (InCorridor(afterDir, afterSqr, k.Position() - pocket, k.radius)) {
          allowed ? map.AddAllowedBallInWayAfterHit(k.id) : map.AddDisAllowedBallInWayAfterHit(k.id);
        }
        if (InCorridor(beforeDir, beforeSqr, map.ballIncidentAt - k.Position(), k.radius)) {
          allowed ? map.AddAllowedBallInWayBeforeHit(k.id) : map.AddDisAllowedBallInWayBeforeHit(k.id);
        }
      }
    }
  }
}

std::vector<AIMapCorner> AIInput::GetPassedMaps() const {
  std::vector<AIMapCorner> passed;
  if (level >= MAX_LEVEL) return passed;
  size_t total = 0;
  for (const auto& corners : aiMapCorners) total += corners.maps.size();
  passed.reserve(total);
  for (const auto& corners : aiMapCorners) {
    for (const AIMapCorner& map : corners.maps) {
      const int disallowed = map.NumberOfDisAllowedBallInWayBeforeHit() + map.NumberOfDisAllowedBallInWayAfterHit();
      const int allowed = map.NumberOfAllowedBallInWayBeforeHit() + map.NumberOfAllowedBallInWayAfterHit();
      const bool passes = level >= 2 || (level == 1 ? disallowed == 0 : disallowed + allowed == 0);
      if (passes) passed.push_back(map);
    }
  }
  return passed;
}

std::vector<AIMapCorner>& AIInput::RuleOutWrongPredictedMaps(std::vector<AIMapCorner>& maps) const {
  const Vector3 pivot = deps_.cueParent->position;
  std::erase_if(maps, [&](const AIMapCorner& map) {
    const Ball& ball = (*deps_.balls)[static_cast<size_t>(ToInt(map.ballId))];
    const Vector3& b = ball.Position();
    const Vector3 toGhost = map.ballIncidentAt - pivot, toBall = b - pivot;
    const CosSin a = AngleCosSin(toGhost, toBall);
    if (!(a.cos > 0.0f)) return true;  // the ball lies behind the approach
    const float along = toBall.Magnitude();
    const float d = along * a.sin;
    const float contact = 2.0f * ball.radius;
    if (d >= contact) return false;
    const Vector3 firstTouch = pivot + Normalize(toGhost) * (along * a.cos - std::sqrt(contact * contact - d * d));
    return AngleCosSin(firstTouch - b, map.ballIncidentAt - b).cos < CUT_TOLERANCE_COS;
  });
  return maps;
}

std::optional<AIMapCorner> AIInput::GetShortestDistanceMap(const std::vector<AIMapCorner>& maps) const {
  float best = 99.0f;
  const AIMapCorner* chosen = nullptr;
  for (const AIMapCorner& map : maps) {
    const float d = (deps_.passage[static_cast<size_t>(map.cornerNo)] - PositionOf(ToInt(map.ballId))).Magnitude();
    if (d < best) {
      best = d;
      chosen = &map;
    }
  }
  if (!chosen) return std::nullopt;
  return *chosen;
}

void AIInput::RunSearch() {
  predict = false;
  if (!rebuild) {
    BuildMap();
    BuildObstacles();
    passedAiMaps = GetPassedMaps();
    RuleOutWrongPredictedMaps(passedAiMaps);
  }
  rebuild = false;
  shortestDistanceMap = GetShortestDistanceMap(passedAiMaps);
  OnSearchDone.Raise(level, passedAiMaps, shortestDistanceMap ? &*shortestDistanceMap : nullptr);

  float angle = 0.0f;
  if (shortestDistanceMap) {
    const Vector3& ghost = shortestDistanceMap->ballIncidentAt;
    const Vector3 w = deps_.balls->front().Position();
    angle = SignedYawAngle(CueForward(), ghost - w);
    if (level == 2) {
      // Bank shot: the first draw is discarded, the second picks the cushion.
      (void)deps_.random->Value();
      const float s = deps_.random->Value();
      const Vector3 pivot = deps_.cueParent->position;
      const Vector3 target = BankTarget(pivot, ghost, PositionOf(ToInt(shortestDistanceMap->ballId)), s <= 0.5f);
      angle = SignedYawAngle(CueForward(), target - pivot);
    }
  } else if (level < MAX_LEVEL) {
    // Nothing at this level: relax by one and search again next frame.
    ++level;
    ResetMaps();
    predict = true;
    phase_ = Phase::Searching;
    return;
  } else {
    angle = deps_.random->Range(RANDOM_TURN_MIN, RANDOM_TURN_MAX);
  }
  RotateStick(angle);
}

}  // namespace orv
