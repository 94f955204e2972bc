#pragma once
#include "game/core/Enums.h"
#include "game/match/Rule.h"
#include "game/match/TurnInfo.h"

namespace orv {

// Whose turn it is.
class TurnManager {
 public:
  void Init() { currentTurn = Players::PlayerOne; }
  void setCurrentTurn(Players player) { currentTurn = player; }
  // PlayerOne <-> PlayerTwo; from None the turn goes to PlayerOne.
  void ChangeTurn() { currentTurn = currentTurn == Players::PlayerOne ? Players::PlayerTwo : Players::PlayerOne; }
  Players CurrentTurn() const { return currentTurn; }
  // The other player (PlayerOne when no turn is set).
  Players OpponentTurn() const { return currentTurn == Players::PlayerOne ? Players::PlayerTwo : Players::PlayerOne; }

  // Whether the turn passes: after every foul, and after a legal shot that pocketed nothing.
  static bool TurnEnd(const TurnInfo& turnInfo, const Rule& rule);

 private:
  Players currentTurn = Players::None;
};

}  // namespace orv
