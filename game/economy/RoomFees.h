#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/economy/RoomData.h"

namespace orv {

// What a room card shows for the current balance.
struct RoomCard {
  int32_t fee = 0;           // coins the card asks for
  int32_t prize = 0;         // coins a win pays (0 with "ALL IN")
  std::string feeText;       // fee with thousands separators
  std::string prizeText;     // prize with thousands separators, or "ALL IN"
  std::string minimumText;   // full-bid rooms: "*Minimum N coins required"; else empty
};
// The card of room for a wallet holding balance coins.
RoomCard RoomCardFor(const Room& room, int32_t balance);

// Position of the card the room list scrolls to: the last of the rooms whose fee is strictly
// below the balance (counting in catalogue order); nothing when there is none.
std::optional<size_t> PreferredRoomIndex(const std::vector<Room>& rooms, int32_t balance);

// Whether a room may be played now; the text is the toast the screen shows otherwise.
struct RoomEntryCheck {
  enum class Result { Ok, NoConnection, NotEnoughCoins };
  Result result = Result::Ok;
  std::string message;  // "CONNECT TO INTERNET FIRST!!!" or "You don't have enough coins"
  float seconds = 0.0f; // how long the toast stays
};
// requireConnection: the play button needs a connection, the play-with-friend button does not.
RoomEntryCheck CheckRoomEntry(const Room& room, int32_t balance, bool connected, bool requireConnection = true);

// The entry fee of an online room match: the balance shown when matchmaking opened for a
// full-bid room, else the room's fee.
int32_t OnlineEntryFee(const Room& room, int32_t fullBidRoomEntryFee);
// Charges the online entry fee when the match is about to start: locally, then at the backend,
// where a failed deduction is owed as "OfflineCoinsDeducted". Records "EnteredMultiplayerRoom".
// False, with nothing charged, when the wallet no longer covers the fee.
bool ChargeOnlineEntryFee(const Room& room, int32_t fullBidRoomEntryFee, bool playWithFriend, bool isAIMatch);

// The prize of a won online room match, coins.
int32_t RoomPrize(const Room& room, int32_t fullBidRoomEntryFee);
// Pays prize coins to the local winner: wallet, the three "CoinsWon" statistics, the backend,
// the backend's calls marked with the online match's id when one is set.
void GivePrizeAmountToWinner(int32_t prize);
// The server's id of the online match being played ("" for none: offline, the computer); the
// online connection sets it when it joins a room.
void SetPrizeMatchId(std::string matchId);
const std::string& PrizeMatchId();
// The extra a watched rewarded video pays after a win: half the room's fee, truncated.
int32_t RewardedVideoBonus(const Room& room);

// The pass-and-play fee. Opens the store (openStore) when the wallet does not cover it; otherwise
// asks the backend to take it and, on either result, takes it from the wallet and starts the match
// (startMatch). A failed deduction is owed as "OfflineCoinsDeducted".
void ChargePassAndPlayFee(const RoomData& rooms, const std::function<void()>& startMatch,
                          const std::function<void()>& openStore);

}  // namespace orv
