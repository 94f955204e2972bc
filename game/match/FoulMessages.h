#pragma once
#include <string>
#include <string_view>

#include "game/core/Enums.h"
#include "game/match/FoulTypes.h"

namespace orv {

// The banner text of a foul by player, whose own group is ballType, with "Player N" (N = 1 or 2)
// replaced by displayName. Empty for None and for fouls that show no message.
std::string FoulMessage(FoulTypes foul, Players player, BallType ballType, std::string_view displayName);

}  // namespace orv
