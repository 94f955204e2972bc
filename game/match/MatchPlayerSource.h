#pragma once
#include <functional>
#include <string>

#include "game/core/Enums.h"

namespace orv {

// Where the match controller takes the players' display names and which player this device plays.
// Each source is set by the part that owns the fact. Unset, the pass-and-play names are the
// configured ones, the other names those given to SetNames, and this device plays PlayerOne.
struct MatchPlayerSource {
  std::function<Players()> localPlayer;                 // online: the player number of this device
  std::function<std::string(Players)> passAndPlayName;  // the configured pass-and-play names
  std::function<std::string()> localName;               // the logged-in player's display name
  std::function<std::string()> opponentName;            // the opponent's (made up for the computer)
};

}  // namespace orv
