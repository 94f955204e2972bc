#pragma once
#include <array>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/core/Enums.h"

namespace orv {

// One report of the table during a shot, as the referee script gives it.
struct RefereeEvent {
  enum class Kind { Moved, Rail, Contact, Pocketed };
  Kind kind = Kind::Moved;
  BallId ball = BallId::None;   // the ball; for a contact the moving one
  BallId other = BallId::None;  // the struck ball of a contact
  PocketId pocket = PocketId::None;
};

struct RefereeShot {
  std::vector<RefereeEvent> events;
  bool timeout = false;  // the turn ran out of time instead of ending with the balls at rest
};

// A match replayed from the table's reports: {"mode", "names", "shots"}.
struct RefereeScript {
  bool computer = false;  // "Computer": online with the computer as PlayerTwo; else "PassAndPlay"
  std::array<std::string, 2> names{"Player 1", "Player 2"};
  std::vector<RefereeShot> shots;

  // Reads the script; throws DataError naming the offending field.
  static RefereeScript Parse(const nlohmann::json& input);
};

// Plays the script through the process-wide match controller (started afresh) on a real ball
// list and returns {"shots": [...]}: per shot its shooter, whether it was the break, its verdict and
// whether the turn passed, then the match state after it (turn, groups, scores, credited balls,
// ball in hand, the messages raised since the previous shot, gameOver, winner). Throws
// DataError for a shot the table could not have produced (a ball that is off the table, a shot
// after the end of the match).
nlohmann::ordered_json RunReferee(const RefereeScript& script);

}  // namespace orv
