#pragma once
#include <vector>

#include "game/core/Enums.h"
#include "game/core/Quaternion.h"
#include "game/core/Vector3.h"

namespace orv {

// Two balls that touched: the moving ball that predicted the contact first, then the other.
struct BallContactPair {
  BallId ballId1 = BallId::None;
  BallId ballId2 = BallId::None;
  BallId BallId1() const { return ballId1; }
  BallId BallId2() const { return ballId2; }
  bool operator==(const BallContactPair&) const = default;
};

// Balls potted while the break shot was played.
struct BreakData {
  std::vector<BallId> ballIds;
  const std::vector<BallId>& BallIds() const { return ballIds; }
  void AddBall(BallId id) { ballIds.push_back(id); }
  void Clear() { ballIds.clear(); }
  bool operator==(const BreakData&) const = default;
};

// The table at the end of a shot and what happened during it.
struct GameState {
  std::vector<int32_t> ballIds;           // balls still on the table, ascending id
  std::vector<Vector3> ballPositions;     // same places as ballIds
  std::vector<Quaternion> ballRotation;   // same places as ballIds
  std::vector<BallId> pocketedBalls;
  std::vector<BallId> movedBalls;
  std::vector<BallId> railHitBalls;
  std::vector<BallContactPair> ballContactPair;
  BreakData breakData;
  bool ballAssignedInThisTurn = false;
  bool operator==(const GameState&) const = default;
};

}  // namespace orv
