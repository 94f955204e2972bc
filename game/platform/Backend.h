#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace orv {

// The backend's virtual currency: the game's coins.
inline constexpr const char* VIRTUAL_CURRENCY_CODE = "CH";

// Told the result of the coin deduction it asked for.
class VirtualCurrenyListener {
 public:
  virtual ~VirtualCurrenyListener() = default;
  virtual void OnVirtualCurrencyUpdated() = 0;
  virtual void OnVirtualCurrencyUpdateFailed() = 0;
};

// Player data pairs (text values under text keys) and player statistics (32-bit integers).
using PlayerDataMap = std::map<std::string, std::string>;
using PlayerStatisticsMap = std::map<std::string, int32_t>;

// The backend operations the economy sends its changes through. Completions are delivered on the
// game's main loop; failures other than those with a callback are only logged by the backend.
class IBackend {
 public:
  virtual ~IBackend() = default;
  // Writes player data; the result is not reported.
  virtual void UpdatePlayerDataString(const PlayerDataMap& data) = 0;
  // Writes player data, then calls onSuccess or onError.
  virtual void UpdateRewardDataString(const PlayerDataMap& data, std::function<void()> onSuccess,
                                      std::function<void()> onError) = 0;
  // Sends one statistic update per pair; the backend combines each by its own rule.
  virtual void UpdatePlayerStatistics(const PlayerStatisticsMap& statistics) = 0;
  // Adds amount coins of the virtual currency.
  virtual void AddUserVirtualCurrency(int32_t amount) = 0;
  // A won match's prize: its "CoinsWon" statistics and the coins, marked with the server's id of
  // the match (empty: none is known, and they go unmarked).
  virtual void GiveMatchPrize(const std::string& matchId, int32_t amount, const PlayerStatisticsMap& coinsWon) {
    (void)matchId;
    UpdatePlayerStatistics(coinsWon);
    AddUserVirtualCurrency(amount);
  }
  // Subtracts amount coins; the result goes to virtualCurrencyListener (set it first).
  virtual void DecreaseVirtualCurrency(int32_t amount) = 0;
  // Writes a player event with a body of numbers (the match time in seconds, say).
  virtual void UpdateAnalytics(const std::string& eventName, const std::map<std::string, float>& body) = 0;
  // The player's country code as the backend knows it; "unknown" until it is known.
  virtual std::string CountryCode() const { return "unknown"; }

  // Who is told the result of the next coin deduction; only one may be outstanding.
  VirtualCurrenyListener* virtualCurrencyListener = nullptr;
};

// Process-wide backend installed by the host; without one every call is dropped and a coin
// deduction is reported as failed, as when the backend cannot be reached.
void SetBackend(IBackend* backend);
IBackend& Backend();

}  // namespace orv
