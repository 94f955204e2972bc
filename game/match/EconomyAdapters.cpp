/*
 * Passes calls from the match on to the process-wide economy, configuration and backend objects.
 * At the end of a match it packs GameManager's state into a MatchOutcome and hands it over
 * together with the room played. The room catalogue rooms_ may be null, and each method that reads
 * it has an answer for that: a default Room, a zero cost or fee, or a start without charge.
 */
#include "game/match/EconomyAdapters.h"

#include "game/account/GameConfig.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/MatchOutcome.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/economy/RoomFees.h"
#include "game/match/GameManager.h"
#include "game/match/GameProperties.h"
#include "game/platform/Backend.h"

namespace orv {
namespace {
// Must run before GameManager::Dispose, which frees the profiles; without them the loop skips both
// players and their records keep default values.
MatchOutcome OutcomeOf(GameManager& gm) {
  MatchOutcome m;
  m.localPlayer = gm.LocalPlayer();
  m.gameMode = gm.GameMode;
  m.isTournament = gm.isTournament;
  m.tournamentId = gm.TournamentId;
  m.tournamentLB = gm.tournamentLB;
  m.spinCount = gm.spinCount;
  for (Players p : {Players::PlayerOne, Players::PlayerTwo}) {
    const PlayerProfile* prof = gm.GetPlayerProfileForPlayer(p);
    if (!prof) continue;
    // PlayerOne's record goes to index 0, PlayerTwo's to index 1.
    MatchPlayerRecord& r = m.players[p == Players::PlayerTwo ? 1 : 0];
    r.score = prof->Score();
    r.solidsPotted = prof->pocketedSolidBallCount;
    r.stripesPotted = prof->pocketedStripeBallCount;
    r.ballType = prof->PlayerBallType;
    r.pocketedBalls = prof->ballsPocketed;
    r.pocketed8Ball = prof->pocketedblackBallCount > 0;
  }
  return m;
}
}  // namespace

void EconomyResults::OnGameOver(Players winner, int roomId, int totalBallsPocketed) {
  const Room* room = rooms_ ? rooms_->GetOnlineRoomDetails(roomId) : nullptr;
  // An unknown room does not stop the accounting: the statistics get a default Room instead.
  PlayerStatsManager::Instance().OnGameOver(winner, room ? *room : Room{}, totalBallsPocketed, OutcomeOf(gm_));
}
int EconomyResults::XPForCurrentRoom() const { return PlayerStatsManager::Instance().GetXPForCurrentRoom(); }
int EconomyResults::CurrentLevel() const { return PlayerStatsManager::Instance().CurrentLevel(); }
std::string EconomyResults::CurrentRank() const { return PlayerStatsManager::Instance().CurrentRank(); }
bool EconomyResults::IsLeagueUpdated() const { return PlayerStatsManager::Instance().isLeagueUpdated; }
void EconomyResults::SetLeagueUpdated(bool updated) { PlayerStatsManager::Instance().isLeagueUpdated = updated; }

RoomCost EconomyResults::GetOnlineRoomDetails(int roomId) const {
  const Room* room = rooms_ ? rooms_->GetOnlineRoomDetails(roomId) : nullptr;
  // An unknown room and an absent catalogue look the same to the caller: a value-initialised
  // RoomCost.
  if (!room) return {};
  return {room->costDetails.EntryFee, room->costDetails.PrizeFactor, room->costDetails.isFullBid};
}
int EconomyResults::FullBidRoomEntryFee() const { return GameConfig::Instance().fullBidRoomEntryFee; }
int EconomyResults::Chips() const { return InventoryManagementSystem::Instance().Chips(); }
// The orv:: prefix picks the free function; the bare name would find this method and call itself
// without end.
void EconomyResults::GivePrizeAmountToWinner(int prize) { orv::GivePrizeAmountToWinner(prize); }

void BackendResults::UpdateAnalytics(const std::string& event, const std::map<std::string, float>& fields) {
  Backend().UpdateAnalytics(event, fields);
}

int EconomyPassAndPlayFee::Chips() const { return InventoryManagementSystem::Instance().Chips(); }
int EconomyPassAndPlayFee::PracticeFee() const { return rooms_ ? rooms_->PracticeFee() : 0; }
void EconomyPassAndPlayFee::DecreaseChipsByAmount(int amount) {
  InventoryManagementSystem::Instance().DecreaseChipsByAmount(amount);
}
void EconomyPassAndPlayFee::ChargePassAndPlayFee(std::function<void()> startMatch, std::function<void()> openStore) {
  // startMatch is tested because calling an empty std::function throws; openStore has no part in
  // this branch.
  if (!rooms_) {
    // Without a catalogue there is no fee to charge.
    if (startMatch) startMatch();
    return;
  }
  // Qualified for the free function, as the bare name would find this two-argument method and fail
  // to compile.
  orv::ChargePassAndPlayFee(*rooms_, startMatch, openStore);
}

}  // namespace orv
