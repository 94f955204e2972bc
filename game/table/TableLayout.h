#pragma once
#include <array>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "game/core/Enums.h"
#include "game/core/Vector3.h"
#include "game/table/BallManager.h"
#include "game/table/PocketGeometry.h"

namespace orv {

// A table layout file that is malformed or breaks a constraint of the pocket model.
struct TableLayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// The table's data: rack, ball values, pockets. The cushion lines are fixed by the ball model.
struct TableLayout {
  float ballHeight = 0.0f;  // y of a ball on the cloth, metres
  float radius = DEFAULT_BALL_RADIUS;
  float mass = DEFAULT_BALL_MASS;
  float friction = DEFAULT_FRICTION;
  float cushionDivisor = DEFAULT_ENERGY_LOSS_AT_CUSHION;
  std::array<Vector3, BALL_COUNT> rack{};  // index = ball id; entry 0 is the cue ball's break position
  std::array<PocketLayout, POCKET_COUNT> pockets{};  // One..Six

  // Parses and checks a layout text; throws TableLayoutError with the reason.
  static TableLayout Parse(std::string_view json);
  // Reads a shipped layout table through the installed file storage and parses it; throws
  // TableLayoutError.
  static TableLayout LoadShipped(std::string_view name);
  // The shipped layout (TableLayout.json), loaded once.
  static const TableLayout& Default();

  // One set-up per ball, in id order, standing on the rack.
  std::vector<BallSetup> BallSetups() const;
  // The pocket target points One..Six, at ball height.
  std::array<Vector3, POCKET_COUNT> PocketTargets() const;
};

}  // namespace orv
