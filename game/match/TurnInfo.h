#pragma once
#include <vector>

#include "game/core/Enums.h"
#include "game/table/ShotRecord.h"

namespace orv {

// The record of one shot, filled by the table's reports in the order they arrive. One record lives
// for the whole match and is emptied between shots; it also carries the turn timer.
struct TurnInfo {
  std::vector<BallId> pocketedBalls;              // in the order they dropped; may hold the cue ball and the 8
  std::vector<BallId> movedBalls;                 // one entry per start of motion of an object ball
  std::vector<BallId> railHitBalls;               // one entry per cushion contact of any ball
  std::vector<BallContactPair> ballContactPairs;  // ballId1 the moving ball, ballId2 the ball it struck
  float timeElasped = 0.0f;                       // seconds used of the current turn

  void AddPocketedBalls(BallId ball) { pocketedBalls.push_back(ball); }
  void AddMovedBalls(BallId ball) { movedBalls.push_back(ball); }
  void AddRailHitBalls(BallId ball) { railHitBalls.push_back(ball); }
  void AddBallContactPair(const BallContactPair& pair) { ballContactPairs.push_back(pair); }
  // Empties the four lists; the timer is left alone.
  void Reset() {
    pocketedBalls.clear();
    movedBalls.clear();
    railHitBalls.clear();
    ballContactPairs.clear();
  }
  void Init() { Reset(); }
};

}  // namespace orv
