#pragma once
#include <map>
#include <string>

#include "game/core/Enums.h"

namespace orv {

// A room's fee and prize as the results page settles them.
struct RoomCost {
  int EntryFee = 0;
  int PrizeFactor = 0;
  bool isFullBid = false;
};

// What the results page settles a finished match with: the player's statistics and level, the
// room catalogue and the local coin wallet. The economy's adapter implements it.
class IResultsEconomy {
 public:
  virtual ~IResultsEconomy() = default;
  // Counts the match (games, wins, XP, achievements); afterwards XPForCurrentRoom, CurrentLevel
  // and CurrentRank hold the results.
  virtual void OnGameOver(Players winner, int roomId, int totalBallsPocketed) = 0;
  virtual int XPForCurrentRoom() const = 0;
  virtual int CurrentLevel() const = 0;
  virtual std::string CurrentRank() const = 0;
  virtual bool IsLeagueUpdated() const = 0;
  virtual void SetLeagueUpdated(bool updated) = 0;
  virtual RoomCost GetOnlineRoomDetails(int roomId) const = 0;
  // Entry fee of a full-bid room: the balance when matchmaking opened.
  virtual int FullBidRoomEntryFee() const = 0;
  virtual int Chips() const = 0;
  // Pays a won room match's prize: wallet, the three "CoinsWon" statistics, the backend.
  virtual void GivePrizeAmountToWinner(int prize) = 0;
};

// The hosted services the results page reports to. Offline every call is a no-op (the default).
class IResultsBackend {
 public:
  virtual ~IResultsBackend() = default;
  virtual void UpdateAnalytics(const std::string& event, const std::map<std::string, float>& fields) {
    (void)event;
    (void)fields;
  }
  virtual bool IsRewardedVideoAvailable() const { return false; }
  // Shows a "rewardedVideo" advertisement that grants `amount` coins when watched.
  virtual void ShowRewardedVideo(int amount) { (void)amount; }
};

}  // namespace orv
