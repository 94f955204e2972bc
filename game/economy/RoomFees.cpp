/*
 * Works out what a room costs and pays, and moves those coins between the wallet and the backend.
 * RoomCardFor sets the asking fee that CheckRoomEntry compares with the balance. OnlineEntryFee
 * settles the stake for both ChargeOnlineEntryFee and RoomPrize, so a match is charged and paid on
 * one figure as long as both get the same full-bid amount. SetPrizeMatchId has to run before
 * GivePrizeAmountToWinner for the payout to carry that match's id.
 */
#include "game/economy/RoomFees.h"

#include "game/account/PersistentConstants.h"
#include "game/economy/CoinDeduction.h"
#include "game/economy/CoinText.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/platform/Analytics.h"
#include "game/platform/Backend.h"

namespace orv {

using K = PersistentConstants;

RoomCard RoomCardFor(const Room& room, int32_t balance) {
  RoomCard card;
  const CostDetails& cost = room.costDetails;
  if (!cost.isFullBid) {
    card.fee = cost.EntryFee;
    card.prize = MultiplyCoins(cost.EntryFee, cost.PrizeFactor);
    card.prizeText = FormatCoins(card.prize);
  } else {
    card.minimumText = "*Minimum " + FormatCoins(cost.EntryFee) + " coins required";
    // Below the minimum the card asks for the minimum itself, which makes CheckRoomEntry refuse;
    // from the minimum up the fee equals the balance and the check passes. With a minimum of 500
    // and a factor of 2, a balance of 300 gives fee 500 and no prize, and a balance of 800 gives
    // fee 800 and prize 1600.
    if (balance < cost.EntryFee) {
      card.fee = cost.EntryFee;
      card.prizeText = "ALL IN";
    } else {
      card.fee = balance;
      card.prize = MultiplyCoins(balance, cost.PrizeFactor);
      card.prizeText = FormatCoins(card.prize);
    }
  }
  card.feeText = FormatCoins(card.fee);
  return card;
}

std::optional<size_t> PreferredRoomIndex(const std::vector<Room>& rooms, int32_t balance) {
  size_t count = 0;
  // The count doubles as a position only while the rooms are listed by rising fee. Fees of 50, 100
  // and 500 with a balance of 100 count one room, so the index is 0.
  for (const auto& r : rooms) count += r.costDetails.EntryFee < balance;
  if (count == 0) return std::nullopt;
  return count - 1;
}

RoomEntryCheck CheckRoomEntry(const Room& room, int32_t balance, bool connected, bool requireConnection) {
  if (requireConnection && !connected) return {RoomEntryCheck::Result::NoConnection, "CONNECT TO INTERNET FIRST!!!", 2.0f};
  if (balance < RoomCardFor(room, balance).fee)
    return {RoomEntryCheck::Result::NotEnoughCoins, "You don't have enough coins", 3.0f};
  return {};
}

int32_t OnlineEntryFee(const Room& room, int32_t fullBidRoomEntryFee) {
  return room.costDetails.isFullBid ? fullBidRoomEntryFee : room.costDetails.EntryFee;
}

bool ChargeOnlineEntryFee(const Room& room, int32_t fullBidRoomEntryFee, bool playWithFriend, bool isAIMatch) {
  const int32_t fee = OnlineEntryFee(room, fullBidRoomEntryFee);
  // The wallet may have changed since matchmaking opened; the backend is only charged for coins
  // the wallet actually gave up.
  if (fee < 0 || !InventoryManagementSystem::Instance().DecreaseChipsByAmount(fee)) return false;
  CoinDeduction::Instance().Charge(fee);
  LogAnalyticsEvent("EnteredMultiplayerRoom", {{"roomName", room.Name},
                                               {"roomID", std::to_string(room.id)},
                                               {"roomEntryFee", std::to_string(fee)},
                                               {"matchMakingType", playWithFriend ? "playWithFriend" : "standard"},
                                               {"isAIMatch", isAIMatch ? "true" : "false"}});
  return true;
}

int32_t RoomPrize(const Room& room, int32_t fullBidRoomEntryFee) {
  return MultiplyCoins(OnlineEntryFee(room, fullBidRoomEntryFee), room.costDetails.PrizeFactor);
}

namespace {
std::string& PrizeMatchSlot() {
  static std::string id;
  return id;
}
}  // namespace

void SetPrizeMatchId(std::string matchId) { PrizeMatchSlot() = std::move(matchId); }
const std::string& PrizeMatchId() { return PrizeMatchSlot(); }

void GivePrizeAmountToWinner(int32_t prize) {
  InventoryManagementSystem::Instance().AddChips(prize);
  IBackend& backend = Backend();
  const std::string league = PlayerStatsManager::Instance().CurrentRank();
  // The full prize is reported under each key: the bare one, the one prefixed with the country
  // code and the one prefixed with the league.
  backend.GiveMatchPrize(PrizeMatchId(), prize,
                         {{K::CoinsWon, prize}, {backend.CountryCode() + K::CoinsWon, prize}, {league + K::CoinsWon, prize}});
}

// A fee of 25 gives 12. A full-bid room is measured by its minimum, not by the balance staked.
int32_t RewardedVideoBonus(const Room& room) { return room.costDetails.EntryFee / 2; }

void ChargePassAndPlayFee(const RoomData& rooms, const std::function<void()>& startMatch,
                          const std::function<void()>& openStore) {
  const int32_t fee = rooms.PracticeFee();
  if (InventoryManagementSystem::Instance().Chips() < fee) {
    if (openStore) openStore();
    return;
  }
  // Both captures are copies, so the callback stays valid even if it runs after this function has
  // returned.
  CoinDeduction::Instance().Charge(fee, [fee, startMatch](bool) {
    InventoryManagementSystem::Instance().DecreaseChipsByAmount(fee);
    if (startMatch) startMatch();
  });
}

}  // namespace orv
