#include "game/shot/CueHitInfo.h"

#include <cmath>

#include "game/table/Ball.h"

namespace orv {
namespace {
// Far above any cue's top speed; a record beyond it cannot come from a stroke.
constexpr float MAX_STROKE_SPEED = 20.0f;

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
}  // namespace

std::string ValidateCueHitInfo(const CueHitInfo& info) {
  if (!Finite(info.velocity) || !Finite(info.cueBallPosition) || !Finite(info.spin.x) || !Finite(info.spin.y) ||
      !Finite(info.maxPull) || !Finite(info.maxSpin))
    return "stroke record holds a value that is not a finite number";
  if (info.velocity.Magnitude() > MAX_STROKE_SPEED) return "stroke record's velocity is beyond any cue";
  if (!(info.maxPull > 0.0f) || info.maxPull > MAX_STROKE_SPEED) return "stroke record's force value is out of range";
  if (info.maxSpin < 0.0f || info.maxSpin > 10.0f) return "stroke record's spin value is out of range";
  if (info.spin.x * info.spin.x + info.spin.y * info.spin.y > 2.0f) return "stroke record's spin input lies outside the unit disc";
  if (std::fabs(info.cueBallPosition.x) > HALF_BREATH || std::fabs(info.cueBallPosition.z) > HALF_LENGTH)
    return "stroke record's cue ball position is off the table";
  return {};
}

CueHitInfoManager& CueHitInfoManager::Instance() {
  static CueHitInfoManager instance;
  return instance;
}

}  // namespace orv
