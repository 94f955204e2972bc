#pragma once
#include <string>

#include "game/table/ShotRecord.h"

namespace orv {

class BallManager;
class IMatchReports;

// Takes the snapshot at the end of a shot: rounds every ball's position (and both step positions)
// to four decimals on the table itself, lists the balls on the table, and copies the shot record's
// lists, the assigned-in-this-turn flag and the break record from the match controller.
GameState TakeSnapshot(BallManager& manager, const IMatchReports* reports);

// Checks a received snapshot against the table; returns the reason it cannot be applied, or an
// empty text.
std::string ValidateSnapshot(const BallManager& manager, const GameState& state);

// Applies a received snapshot to the table and to the controller's shot record. A snapshot that
// fails ValidateSnapshot changes nothing; returns its reason (empty on success).
std::string ApplySnapshot(BallManager& manager, const GameState& state, IMatchReports* reports);

}  // namespace orv
