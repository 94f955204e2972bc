/*
 * Publishes the turn and its start time through the room's properties, and answers questions about
 * them from what the room returns, not from the local table. Against the computer the turn is kept
 * in the match controller instead.
 */
#include "game/online/MultiplayerTurnManager.h"

#include "game/match/GameManager.h"
#include "game/platform/Log.h"

namespace orv {

void MultiplayerTurnManager::Write() { client_.SetRoomProperties(hashTable); }

void MultiplayerTurnManager::StartGame() {
  if (gm_.AIEnabled) {
    gm_.SetCurrentTurn(static_cast<int>(Players::PlayerOne));
    return;
  }
  hashTable[PROP_CURRENT_TURN] = int32_t{0};
  Write();
  ResetTimer();
}

void MultiplayerTurnManager::ResetTimer() {
  hashTable[PROP_TURN_START] = static_cast<int32_t>(client_.ServerTimeMs());
  Write();
}

void MultiplayerTurnManager::SetTurn(Players player) {
  if (gm_.AIEnabled) {
    gm_.SetCurrentTurn(static_cast<int>(player));
    return;
  }
  hashTable[PROP_CURRENT_TURN] = static_cast<int32_t>(player);
  Write();
}

Players MultiplayerTurnManager::GetCurrentTurn() const {
  if (gm_.AIEnabled) return gm_.CurrentTurn();
  const auto v = client_.RoomProperty(PROP_CURRENT_TURN);
  const int32_t* turn = v ? std::get_if<int32_t>(&*v) : nullptr;
  if (!turn || (*turn != 0 && *turn != 1)) return Players::None;
  return static_cast<Players>(*turn);
}

int32_t MultiplayerTurnManager::GetCurrentTurnStartTime() const {
  const auto v = client_.RoomProperty(PROP_TURN_START);
  const int32_t* start = v ? std::get_if<int32_t>(&*v) : nullptr;
  if (!start) {
    Log().Info("No Timestamp present");
    return 0;
  }
  return *start;
}

float MultiplayerTurnManager::ElapsedTime() const {
  // Unsigned subtraction survives the clock's wrap: a start of 4294967000, stored as -296, and a
  // time of 704 give 1000 ms, so 1.0 s. The signed cast turns a start slightly ahead of the clock
  // into a small negative.
  const uint32_t since = client_.ServerTimeMs() - static_cast<uint32_t>(GetCurrentTurnStartTime());
  return static_cast<float>(static_cast<int32_t>(since)) / 1000.0f;
}

void MultiplayerTurnManager::Reset() {
  hashTable.clear();
  opponentDetails.reset();
}

}  // namespace orv
