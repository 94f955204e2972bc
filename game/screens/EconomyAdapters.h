#pragma once
#include <functional>
#include <memory>

#include "game/account/LoginTypes.h"
#include "game/screens/IResultsEconomy.h"
#include "game/screens/PassNPlayController.h"

namespace orv {

class GameManager;
class RoomData;

// The results page's economy: player statistics and levels, the room catalogue, the wallet.
class EconomyResults final : public IResultsEconomy {
 public:
  // rooms may be null (no catalogue loaded): every room then reads as free with no prize.
  EconomyResults(GameManager& gm, std::shared_ptr<const RoomData> rooms) : gm_(gm), rooms_(std::move(rooms)) {}

  void OnGameOver(Players winner, int roomId, int totalBallsPocketed) override;
  int XPForCurrentRoom() const override;
  int CurrentLevel() const override;
  std::string CurrentRank() const override;
  bool IsLeagueUpdated() const override;
  void SetLeagueUpdated(bool updated) override;
  RoomCost GetOnlineRoomDetails(int roomId) const override;
  int FullBidRoomEntryFee() const override;
  int Chips() const override;
  void GivePrizeAmountToWinner(int prize) override;

 private:
  GameManager& gm_;
  std::shared_ptr<const RoomData> rooms_;
};

// The results page's analytics through the backend, and its rewarded advertisement.
class BackendResults final : public IResultsBackend {
 public:
  void UpdateAnalytics(const std::string& event, const std::map<std::string, float>& fields) override;
  bool IsRewardedVideoAvailable() const override;
  void ShowRewardedVideo(int amount) override;
};

// The pass-and-play fee on the wallet and the backend.
class EconomyPassAndPlayFee final : public IPassAndPlayFee {
 public:
  explicit EconomyPassAndPlayFee(std::shared_ptr<const RoomData> rooms) : rooms_(std::move(rooms)) {}
  int Chips() const override;
  int PracticeFee() const override;
  void DecreaseChipsByAmount(int amount) override;
  void ChargePassAndPlayFee(std::function<void()> startMatch, std::function<void()> openStore) override;

 private:
  std::shared_ptr<const RoomData> rooms_;
};

}  // namespace orv

namespace orv {

// What a login brings down, applied to the economy: player data through PlayerStatsManager, XP
// and level, and the coin balance with the offline debt.
class EconomyLoginSync final : public ILoginSync {
 public:
  void OverrideData(const std::string& key, const std::string& value) override;
  void OverrideXP(int32_t xp) override;
  void OverrideLevel(int32_t level) override;
  void ReconcileCoins(std::optional<int32_t> balance) override;
};

}  // namespace orv
