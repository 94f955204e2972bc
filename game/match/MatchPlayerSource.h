#pragma once
#include <functional>
#include <string>

#include "game/core/Enums.h"

namespace orv {

// Where the match controller takes the players' display names and which player this device plays.
// Each source is set by the part that owns the fact; an unset one falls back to the names given to
// SetNames and to PlayerOne on this device.
struct MatchPlayerSource {
  std::function<Players()> localPlayer;                 // online: the player number of this device
  std::function<std::string(Players)> passAndPlayName;  // the configured pass-and-play names
  std::function<std::string()> localName;               // the logged-in player's display name
  std::function<std::string()> opponentName;            // the opponent's (made up for the computer)
};

}  // namespace orv
