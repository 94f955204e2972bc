/*
 * Records each request to the backend in the order it came, whether or not the backend is
 * reachable. The reachable flag decides only the outcome: which callback runs and whether the
 * balance moves. The query methods work on the recorded calls, so they also count what was sent
 * while unreachable.
 */
#include "host/headless/OfflineBackend.h"

namespace orv::headless {

void OfflineBackend::UpdatePlayerDataString(const PlayerDataMap& data) { playerDataWrites.push_back(data); }

void OfflineBackend::UpdateRewardDataString(const PlayerDataMap& data, std::function<void()> onSuccess,
                                            std::function<void()> onError) {
  playerDataWrites.push_back(data);
  // Exactly one of the two callbacks is chosen, and it may be empty. It runs after the write is
  // recorded, so it can already see it.
  auto& done = reachable ? onSuccess : onError;
  if (done) done();
}

void OfflineBackend::UpdatePlayerStatistics(const PlayerStatisticsMap& statistics) {
  statisticsWrites.push_back(statistics);
}

void OfflineBackend::AddUserVirtualCurrency(int32_t amount) {
  currencyCalls.push_back({true, amount});
  if (reachable) balance += amount;
}

void OfflineBackend::DecreaseVirtualCurrency(int32_t amount) {
  currencyCalls.push_back({false, amount});
  // The balance changes before the listener is told, so the listener reads the new amount.
  if (reachable) balance -= amount;
  // The listener may clear itself or be replaced while it is told.
  if (VirtualCurrenyListener* listener = virtualCurrencyListener) {
    if (reachable) {
      listener->OnVirtualCurrencyUpdated();
    } else {
      listener->OnVirtualCurrencyUpdateFailed();
    }
  }
}

void OfflineBackend::UpdateAnalytics(const std::string& eventName, const std::map<std::string, float>& body) {
  playerEvents.push_back({eventName, body});
}

// Searches from the newest write back, since a write need not hold every key: after {a: 1} and
// then {b: 2}, the last value of a is still 1.
std::optional<std::string> OfflineBackend::LastPlayerData(const std::string& key) const {
  for (auto it = playerDataWrites.rbegin(); it != playerDataWrites.rend(); ++it) {
    if (auto f = it->find(key); f != it->end()) return f->second;
  }
  return std::nullopt;
}

// Adds up in 64 bits, so many 32-bit values cannot overflow the sum. Writes of 3 and 4 give 7
// here, while LastStatistic gives 4.
int64_t OfflineBackend::StatisticSum(const std::string& name) const {
  int64_t sum = 0;
  for (const auto& w : statisticsWrites) {
    if (auto f = w.find(name); f != w.end()) sum += f->second;
  }
  return sum;
}

std::optional<int32_t> OfflineBackend::LastStatistic(const std::string& name) const {
  for (auto it = statisticsWrites.rbegin(); it != statisticsWrites.rend(); ++it) {
    if (auto f = it->find(name); f != it->end()) return f->second;
  }
  return std::nullopt;
}

// Clears the logs only; balance, reachable and country keep their values.
void OfflineBackend::ClearRecords() {
  playerDataWrites.clear();
  statisticsWrites.clear();
  currencyCalls.clear();
  playerEvents.clear();
  prizeMatchIds.clear();
}

}  // namespace orv::headless
