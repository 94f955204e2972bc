#pragma once
#include <array>
#include <vector>

#include "game/core/Enums.h"
#include "game/core/Vector3.h"
#include "game/table/Ball.h"

namespace orv {

// The rule facts the guide's ring needs about the player on turn.
struct AimGuideRules {
  Players player = Players::None;                        // the player on turn
  std::array<BallType, 2> groups{BallType::None, BallType::None};  // PlayerOne's, PlayerTwo's group
  bool onEight = false;   // the player on turn may pot the black ball
  bool tutorial = false;  // the gameplay tutorial runs: PlayerTwo's group is not checked
  bool watching = false;  // online, the turn is the opponent's: the guide is drawn grey
};

enum class RingLook { White, Red };

struct Rgba {
  float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
  constexpr bool operator==(const Rgba&) const = default;
};

// Grey of the opponent's guide, seen by the watching player.
inline constexpr Rgba WATCHING_GUIDE_COLOUR{0.69f, 0.69f, 0.69f, 0.65f};

// Cushion lines the ghost ball stops at when no ball is aimed at: about one radius inside the
// cushions, so the ghost ball touches the cushion.
inline constexpr float GUIDE_END_LINE = 1.09f;
inline constexpr float GUIDE_SIDE_LINE = 0.53f;
// Height the guide's points are drawn above the positions they mark, metres.
inline constexpr float GUIDE_RAISE = 0.1f;

// One frame of the aim guide: where the cue ball first touches something and the paths after.
struct AimGuideResult {
  Vector3 ghost;  // the ghost ball: the cue ball's centre at its first contact
  bool ballPredicted = false;
  BallId predictedBallId = BallId::None;
  float axis1normalized = 0.0f;  // share of the aim value drawn for the cue ball's path
  float axis2normalized = 0.0f;  // share for the object ball's path (1 for a full hit)
  Vector3 axisOne = Vector3::Forward();  // cue ball's direction after the contact
  Vector3 axisTwo = Vector3::Forward();  // object ball's direction after the contact
  std::array<Vector3, 3> line1{};        // cue ball, ghost ball, end of the cue ball's path
  std::array<Vector3, 2> line2{};        // object ball, end of its path
  RingLook ring = RingLook::White;
  Rgba ringTint{};
  Rgba lineColour{};
};

// The guide for the cue ball centre c aiming along the horizontal unit direction d over the
// table's ball list (index = id, the cue ball first); aimValue is the current cue's A in metres.
AimGuideResult ComputeAimGuide(const std::vector<Ball>& balls, const Vector3& c, const Vector3& d, float aimValue,
                               const AimGuideRules& rules);

}  // namespace orv
