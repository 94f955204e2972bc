#pragma once
#include <cstdint>
#include <string_view>

namespace orv {

// The fouls of a judged shot. Touched8BallFirst is part of the vocabulary but never produced.
enum class FoulTypes : int32_t {
  None = 0,
  Pocketed8Ball = 1,
  PocketedCueBall = 2,
  Touched8BallFirst = 3,
  TouchedWrongBallFirst = 4,
  PocketingOpponentBall = 5,
  Break = 6,
  NoCueBallContact = 7,
  NoBallHitRailFirstContact = 8,
  EightBallHit = 9,
};

// The enumeration name ("PocketedCueBall"); "?" for a value outside the enumeration.
std::string_view ToString(FoulTypes foul);
// Parses a name written by ToString; returns false for an unknown name.
bool Parse(std::string_view text, FoulTypes& out);

}  // namespace orv
