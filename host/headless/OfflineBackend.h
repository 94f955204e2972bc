#pragma once
#include <optional>
#include <string>
#include <vector>

#include "game/platform/Backend.h"

namespace orv::headless {

// The backend as seen while the game plays offline: every call is recorded, so tests and the
// headless tool can see what would have been sent. While unreachable (the default) nothing is
// applied and calls with a result report failure; once reachable they succeed and the coin
// balance and the summed statistics are kept. Results are delivered inside the call.
class OfflineBackend final : public IBackend {
 public:
  struct CurrencyCall {
    bool add = false;  // true: AddUserVirtualCurrency, false: DecreaseVirtualCurrency
    int32_t amount = 0;
  };
  struct PlayerEvent {
    std::string name;
    std::map<std::string, float> body;
  };

  void UpdatePlayerDataString(const PlayerDataMap& data) override;
  void UpdateRewardDataString(const PlayerDataMap& data, std::function<void()> onSuccess,
                              std::function<void()> onError) override;
  void UpdatePlayerStatistics(const PlayerStatisticsMap& statistics) override;
  void AddUserVirtualCurrency(int32_t amount) override;
  // Records the match id, then sends the statistics and the coins as IBackend does.
  void GiveMatchPrize(const std::string& matchId, int32_t amount, const PlayerStatisticsMap& coinsWon) override {
    prizeMatchIds.push_back(matchId);
    IBackend::GiveMatchPrize(matchId, amount, coinsWon);
  }
  void DecreaseVirtualCurrency(int32_t amount) override;
  void UpdateAnalytics(const std::string& eventName, const std::map<std::string, float>& body) override;
  std::string CountryCode() const override { return country; }

  // The last value written under key by any player-data call, if any.
  std::optional<std::string> LastPlayerData(const std::string& key) const;
  // Sum of every value sent for the statistic name.
  int64_t StatisticSum(const std::string& name) const;
  // The last value sent for the statistic name, if any.
  std::optional<int32_t> LastStatistic(const std::string& name) const;
  // Forgets every recorded call.
  void ClearRecords();

  bool reachable = false;
  std::string country = "unknown";
  int64_t balance = 0;  // "CH" held at the backend while reachable

  std::vector<PlayerDataMap> playerDataWrites;  // both kinds of player-data update, in order
  std::vector<PlayerStatisticsMap> statisticsWrites;
  std::vector<CurrencyCall> currencyCalls;
  std::vector<PlayerEvent> playerEvents;
  std::vector<std::string> prizeMatchIds;  // the match id of every prize, "" for an unmarked one
};

}  // namespace orv::headless
