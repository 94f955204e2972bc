#pragma once
#include <string>
#include <vector>

#include "game/core/Enums.h"

namespace orv {

// One player's record for the length of a match: name, group and the balls credited to them.
class PlayerProfile {
 public:
  explicit PlayerProfile(Players player) : playerNo(player) {}

  const Players playerNo;
  std::string PlayerName;
  BallType PlayerBallType = BallType::None;  // None while the table is open
  std::vector<BallId> ballsPocketed;         // credited balls, in order of crediting
  int ballsPocketByMe = 0;                   // object balls pocketed on this player's own shots (online)
  int pocketedblackBallCount = 0;            // the 8 dropped on this player's shots (online)
  int pocketedSolidBallCount = 0;
  int pocketedStripeBallCount = 0;
  std::string Avtar;  // the picture's address or key for the display

  // Number of credited balls.
  int Score() const { return static_cast<int>(ballsPocketed.size()); }
  void IncreamentScore(BallId ball) { ballsPocketed.push_back(ball); }
  void ResetScore() { ballsPocketed.clear(); }
  void IncrementBlackBall() { ++pocketedblackBallCount; }
  void IncrementSolidBall() { ++pocketedSolidBallCount; }
  void IncrementStripeBall() { ++pocketedStripeBallCount; }
  void IncrementBallsPocketedByMe(int count) { ballsPocketByMe += count; }

  const std::vector<BallId>& BallsPocketed() const { return ballsPocketed; }
  int BallsPocketedByMe() const { return ballsPocketByMe; }
  int NumOfBlackBallPocketed() const { return pocketedblackBallCount; }
  int NumOfSolidBallPocketed() const { return pocketedSolidBallCount; }
  int NumOfStripeBallPocketed() const { return pocketedStripeBallCount; }
};

}  // namespace orv
