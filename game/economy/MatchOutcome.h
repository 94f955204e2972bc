#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/Enums.h"

namespace orv {

// One player's side of a finished match, as the match controller recorded it.
struct MatchPlayerRecord {
  int32_t score = 0;           // own-group balls potted
  int32_t solidsPotted = 0;
  int32_t stripesPotted = 0;
  BallType ballType = BallType::None;
  std::vector<BallId> pocketedBalls;  // in the order potted
  bool pocketed8Ball = false;
};

// What the accounting of a finished match needs from the match controller besides the winner,
// the room and the local player's potted count.
struct MatchOutcome {
  Players localPlayer = Players::PlayerOne;  // whose device this is
  GameModes gameMode = GameModes::PlayOnline;
  bool isTournament = false;
  std::string tournamentId;   // event id of a tournament match
  std::string tournamentLB;   // the tournament's leaderboard name; empty when none
  int32_t spinCount = 0;      // spin shots played in the match
  std::array<MatchPlayerRecord, 2> players;  // indexed by Players
  const MatchPlayerRecord& Of(Players p) const { return players[p == Players::PlayerTwo ? 1 : 0]; }
};

}  // namespace orv
