#pragma once
#include <string>

#include "game/core/StrokeLimits.h"
#include "game/core/Vector3.h"

namespace orv {

// The stroke record: what the receiving device needs to replay a stroke.
struct CueHitInfo {
  Vector3 velocity;         // the cue ball's velocity as set by the stroke, m/s
  Vector3 cueBallPosition;  // the cue ball's centre at the stroke
  Vector2 spin;             // the spin input as used (two decimals)
  float maxPull = 0.0f;     // the striking cue's force value F
  float maxSpin = 0.0f;     // the striking cue's spin value S
  bool operator==(const CueHitInfo&) const = default;
};

// Why a received stroke record is not one that a cue within limits can make on a table whose
// balls stand at ballHeight with radius ballRadius, or an empty text. A stroke record from the
// network is outside input: the receiving device and the server check it with this before any
// replay.
std::string ValidateCueHitInfo(const CueHitInfo& info, const StrokeLimits& limits, float ballHeight, float ballRadius);

// Holds the last stroke record, made on this device or received. Created on first use.
class CueHitInfoManager {
 public:
  static CueHitInfoManager& Instance();
  CueHitInfo cueHitInfo;
};

}  // namespace orv
