#include "game/shot/CueHitInfo.h"

#include <charconv>
#include <cmath>

#include "game/table/Ball.h"

namespace orv {
namespace {
// A stroke's velocity is rounded to four decimals per component, which can lengthen it by up to
// 5e-5 * sqrt(2); its spin input to two, which can take a point of the unit disc out by up to
// 0.005 * sqrt(2); a resting ball's position to four decimals.
constexpr float SPEED_SLACK = 1e-4f;
constexpr float SPIN_INPUT_REACH = 1.0071f;
constexpr float POSITION_SLACK = 1e-4f;

// The shortest text that reads back as v.
std::string Text(float v) {
  char buf[32];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, r.ptr);
}

bool Finite(float v) { return std::isfinite(v); }
bool Finite(const Vector3& v) { return Finite(v.x) && Finite(v.y) && Finite(v.z); }
}  // namespace

std::string ValidateCueHitInfo(const CueHitInfo& info, const StrokeLimits& limits, float ballHeight, float ballRadius) {
  if (!Finite(info.velocity) || !Finite(info.cueBallPosition) || !Finite(info.spin.x) || !Finite(info.spin.y) ||
      !Finite(info.maxPull) || !Finite(info.maxSpin))
    return "stroke record holds a value that is not a finite number";
  if (!(info.maxPull > 0.0f) || info.maxPull > limits.maxPull)
    return "stroke record's force value (maxPull) must be above 0 and at most the best cue's " +
           Text(limits.maxPull);
  if (info.maxSpin < 0.0f || info.maxSpin > limits.maxSpin)
    return "stroke record's spin value (maxSpin) must be from 0 to the best cue's " + Text(limits.maxSpin);
  if (info.velocity.y != 0.0f) return "stroke record's velocity must be horizontal";
  if (info.velocity.Magnitude() > limits.maxPull + SPEED_SLACK)
    return "stroke record's speed is beyond the best cue's top speed of " + Text(limits.maxPull) + " m/s";
  if (info.spin.x * info.spin.x + info.spin.y * info.spin.y > SPIN_INPUT_REACH * SPIN_INPUT_REACH)
    return "stroke record's spin input lies outside the unit disc";
  // On the table: within one radius beyond the cushion lines, where a ball can hang in a pocket's
  // mouth without dropping, at the height of a ball on the cloth.
  const Vector3& p = info.cueBallPosition;
  if (std::fabs(p.x) > HALF_BREATH + ballRadius || std::fabs(p.z) > HALF_LENGTH + ballRadius ||
      std::fabs(p.y - ballHeight) > POSITION_SLACK)
    return "stroke record's cue ball position is not on the table at the height of a ball";
  return {};
}

CueHitInfoManager& CueHitInfoManager::Instance() {
  static CueHitInfoManager instance;
  return instance;
}

}  // namespace orv
