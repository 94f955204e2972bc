/*
 * Converts fouls to names and back through one table indexed by the enumeration value.
 */
#include "game/match/FoulTypes.h"

#include <array>

namespace orv {
namespace {
// The order must follow the FoulTypes values, since the position is the value: index 6 is Break.
constexpr std::array<std::string_view, 10> FOUL_NAMES{
    "None",         "Pocketed8Ball",         "PocketedCueBall", "Touched8BallFirst",         "TouchedWrongBallFirst",
    "PocketingOpponentBall", "Break", "NoCueBallContact", "NoBallHitRailFirstContact", "EightBallHit"};
}  // namespace

std::string_view ToString(FoulTypes foul) {
  // A negative value wraps to a huge size_t, so the single upper check covers both ends.
  const auto i = static_cast<size_t>(foul);
  return i < FOUL_NAMES.size() ? FOUL_NAMES[i] : std::string_view{"?"};
}

// The match is exact, including case; out stays unchanged on failure.
bool Parse(std::string_view text, FoulTypes& out) {
  for (size_t i = 0; i < FOUL_NAMES.size(); ++i) {
    if (FOUL_NAMES[i] == text) {
      out = static_cast<FoulTypes>(i);
      return true;
    }
  }
  return false;
}

}  // namespace orv
