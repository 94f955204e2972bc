#pragma once
#include <optional>
#include <string>

#include "game/core/Enums.h"
#include "game/online/OpponentDetails.h"
#include "game/platform/Realtime.h"

namespace orv {

class GameManager;

inline constexpr const char* PROP_CURRENT_TURN = "CurrentTurn";
inline constexpr const char* PROP_TURN_START = "TurnStartTimeStamp";

// Whose turn it is online and when its clock started, kept in the room's properties so that
// both devices read the same values; against the computer the match controller's turn instead.
// One per connection: the window has one; a test may run two devices in one process.
class MultiplayerTurnManager {
 public:
  MultiplayerTurnManager(IRealtimeClient& client, GameManager& gm) : client_(client), gm_(gm) {}

  std::optional<OpponentDetails> opponentDetails;
  RealtimeProperties hashTable;  // this device's last written values; every write sends them all

  // "CurrentTurn" = PlayerOne and the clock started (against the computer: the controller's turn).
  void StartGame();
  // "TurnStartTimeStamp" = the server's time now.
  void ResetTimer();
  void SetTurn(Players player);
  // The room's "CurrentTurn"; None when the room has none.
  Players GetCurrentTurn() const;
  // The room's "TurnStartTimeStamp"; 0 (logged) without one.
  int32_t GetCurrentTurnStartTime() const;
  // Seconds since the turn's clock started, on the server's clock (its wrap cancels out).
  float ElapsedTime() const;
  bool InRoom() const { return client_.InRoom(); }
  // Forgets the written values and the opponent.
  void Reset();

 private:
  void Write();
  IRealtimeClient& client_;
  GameManager& gm_;
};

}  // namespace orv
