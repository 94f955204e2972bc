/*
 * Connects the results page, the pass-and-play screen and the login to the economy's singletons,
 * the advertisements and the backend. Most methods forward a single call. Those with logic of
 * their own cover a missing catalogue or an unknown room, putting in a default room, a zero fee or
 * an immediate start. Balances and levels stay in the singletons, so nothing here needs
 * refreshing.
 */
#include "game/screens/EconomyAdapters.h"

#include "game/account/GameConfig.h"
#include "game/economy/AdsManagement.h"
#include "game/economy/CoinDeduction.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/match/MatchOutcomeFrom.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/economy/RoomFees.h"
#include "game/match/GameManager.h"
#include "game/match/GameProperties.h"
#include "game/platform/Backend.h"

namespace orv {
void EconomyResults::OnGameOver(Players winner, int roomId, int totalBallsPocketed) {
  const Room* room = rooms_ ? rooms_->GetOnlineRoomDetails(roomId) : nullptr;
  // An unknown room is replaced by a default Room, so the result still reaches the statistics. The
  // outcome is read from the game manager now, which must therefore still hold the finished match.
  PlayerStatsManager::Instance().OnGameOver(winner, room ? *room : Room{}, totalBallsPocketed,
                                            MatchOutcomeFrom(gm_, gm_.LocalPlayer()));
}
int EconomyResults::XPForCurrentRoom() const { return PlayerStatsManager::Instance().GetXPForCurrentRoom(); }
int EconomyResults::CurrentLevel() const { return PlayerStatsManager::Instance().CurrentLevel(); }
std::string EconomyResults::CurrentRank() const { return PlayerStatsManager::Instance().CurrentRank(); }
bool EconomyResults::IsLeagueUpdated() const { return PlayerStatsManager::Instance().isLeagueUpdated; }
void EconomyResults::SetLeagueUpdated(bool updated) { PlayerStatsManager::Instance().isLeagueUpdated = updated; }

RoomCost EconomyResults::GetOnlineRoomDetails(int roomId) const {
  const Room* room = rooms_ ? rooms_->GetOnlineRoomDetails(roomId) : nullptr;
  if (!room) return {};
  // The values are passed by position, so their order must follow RoomCost.
  return {room->costDetails.EntryFee, room->costDetails.PrizeFactor, room->costDetails.isFullBid};
}
int EconomyResults::FullBidRoomEntryFee() const { return GameConfig::Instance().fullBidRoomEntryFee; }
int EconomyResults::Chips() const { return InventoryManagementSystem::Instance().Chips(); }
// The qualifier reaches the free function; without it the name would find this method, which would
// call itself without end.
void EconomyResults::GivePrizeAmountToWinner(int prize) { orv::GivePrizeAmountToWinner(prize); }

bool BackendResults::IsRewardedVideoAvailable() const { return AdsManagement::Instance().isAvailable("rewardedVideo"); }
void BackendResults::ShowRewardedVideo(int amount) { AdsManagement::Instance().ShowAds("rewardedVideo", amount); }

void BackendResults::UpdateAnalytics(const std::string& event, const std::map<std::string, float>& fields) {
  Backend().UpdateAnalytics(event, fields);
}

int EconomyPassAndPlayFee::Chips() const { return InventoryManagementSystem::Instance().Chips(); }
// Zero agrees with ChargePassAndPlayFee, which starts the match without a charge when there is no
// catalogue.
int EconomyPassAndPlayFee::PracticeFee() const { return rooms_ ? rooms_->PracticeFee() : 0; }
void EconomyPassAndPlayFee::DecreaseChipsByAmount(int amount) {
  InventoryManagementSystem::Instance().DecreaseChipsByAmount(amount);
}
void EconomyPassAndPlayFee::ChargePassAndPlayFee(std::function<void()> startMatch, std::function<void()> openStore) {
  if (!rooms_) {
    // Without a catalogue there is no fee to charge.
    if (startMatch) startMatch();
    return;
  }
  // The qualifier is needed because the method of the same name hides the free function that takes
  // the catalogue.
  orv::ChargePassAndPlayFee(*rooms_, startMatch, openStore);
}

}  // namespace orv

namespace orv {

void EconomyLoginSync::OverrideData(const std::string& key, const std::string& value) {
  PlayerStatsManager::Instance().OverrideData(key, value);
}
void EconomyLoginSync::OverrideXP(int32_t xp) { PlayerStatsManager::Instance().OverrideXP(xp); }
void EconomyLoginSync::OverrideLevel(int32_t level) { PlayerStatsManager::Instance().OverrideLevel(level); }
// A missing balance is passed on as it is, leaving ReconcileCoinBalance to decide what it means.
void EconomyLoginSync::ReconcileCoins(std::optional<int32_t> balance) { ReconcileCoinBalance(balance); }

}  // namespace orv
