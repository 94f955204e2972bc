#pragma once
#include <string_view>

namespace orv {

// Fixed values of a match.
struct GameConstants {
  static constexpr float TurnTime = 40.0f;  // seconds a player has for a stroke
  static constexpr std::string_view WinnerScreenText = "WINNER";
  static constexpr std::string_view LoserScreenText = "GAME OVER";
  static constexpr std::string_view SolidBallName = "Solids";
  static constexpr std::string_view StripesBallName = "Stripes";
  static constexpr std::string_view NoneTypeBallName = "None";
};

}  // namespace orv
