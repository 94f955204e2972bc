// The backend data calls of LoginManager: player data, statistics, currency, title data, content,
// news, tournaments, leaderboards and friends.
#include <algorithm>
#include <set>

#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/platform/Log.h"

namespace orv {

using K = PersistentConstants;

namespace {
// Why a coin change was made, for the backend's ledger.
constexpr const char* COIN_REASON_ADD = "game reward";
constexpr const char* COIN_REASON_SUBTRACT = "game charge";

// Changes ASCII letters only and does not depend on the locale, so "de" becomes "DE" and other
// bytes stay as they are.
std::string Upper(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return s;
}
}  // namespace

void LoginManager::UpdatePlayerDataString(const PlayerDataMap& data) {
  // An empty map would change nothing, so no request is spent on it.
  if (data.empty()) return;
  auto* s = Door("UpdatePlayerDataString");
  if (!s) return;
  s->UpdatePlayerData(data, [](const BackendResult<NoValue>& r) {
    if (!r.ok()) Log().Info("UpdatePlayerDataString failed: " + r.error->Report());
  });
}

// One of the two callbacks runs per call: ClaimReward once the backend has stored the data,
// errorCallBack otherwise. Without a service errorCallBack runs before this method returns, so the
// caller must be ready for it by then.
void LoginManager::UpdateRewardDataString(const PlayerDataMap& data, std::function<void()> ClaimReward,
                                          std::function<void()> errorCallBack) {
  auto* s = Door("UpdateRewardDataString");
  if (!s) {
    if (errorCallBack) errorCallBack();
    return;
  }
  s->UpdatePlayerData(data, [ClaimReward, errorCallBack](const BackendResult<NoValue>& r) {
    if (r.ok()) {
      if (ClaimReward) ClaimReward();
      return;
    }
    Log().Info("UpdateRewardDataString failed: " + r.error->Report());
    if (errorCallBack) errorCallBack();
  });
}

void LoginManager::UpdatePlayerStatistics(const PlayerStatisticsMap& statistics) {
  if (statistics.empty()) return;
  auto* s = Door("UpdatePlayerStatistics");
  if (!s) return;
  s->UpdateStatistics(statistics, [](const BackendResult<NoValue>& r) {
    if (!r.ok()) Log().Error("UpdatePlayerStatistics failed: " + r.error->Report());
  });
}

// Nothing is handed back to the caller: a failure is only logged, and the local balance is not
// touched here.
void LoginManager::AddUserVirtualCurrency(int32_t amount) {
  if (amount <= 0) return;  // nothing to add; the backend refuses it anyway
  auto* s = Door("AddUserVirtualCurrency");
  if (!s) return;
  s->ChangeCurrency(true, VIRTUAL_CURRENCY_CODE, amount, COIN_REASON_ADD, [](const BackendResult<int64_t>& r) {
    if (!r.ok()) Log().Error("AddUserVirtualCurrency failed: " + r.error->Report());
  });
}

void LoginManager::GiveMatchPrize(const std::string& matchId, int32_t amount, const PlayerStatisticsMap& coinsWon) {
  // Without a match id the prize goes out as an ordinary statistics update and coin gain; those
  // two methods do their own checks for an empty map and an amount of zero or less.
  if (matchId.empty()) {
    UpdatePlayerStatistics(coinsWon);
    AddUserVirtualCurrency(amount);
    return;
  }
  auto* s = Door("GiveMatchPrize");
  if (!s) return;
  // Statistics and coins are separate requests, both carrying the match id. Either is left out
  // when it has nothing to send, and one can fail while the other succeeds.
  if (!coinsWon.empty())
    s->UpdateMatchStatistics(matchId, coinsWon, [](const BackendResult<NoValue>& r) {
      if (!r.ok()) Log().Error("UpdatePlayerStatistics of a match failed: " + r.error->Report());
    });
  if (amount > 0)
    s->AddMatchPrize(matchId, VIRTUAL_CURRENCY_CODE, amount, COIN_REASON_ADD, [](const BackendResult<int64_t>& r) {
      if (!r.ok()) Log().Error("AddUserVirtualCurrency of a match failed: " + r.error->Report());
    });
}

// The amount is given as a positive number, and the false passed to ChangeCurrency makes it a
// subtraction. A current listener hears one outcome per call.
void LoginManager::DecreaseVirtualCurrency(int32_t amount) {
  auto* s = Door("DecreaseVirtualCurrency");
  // Zero or a negative amount is answered as a failure at once, before this method returns, so a
  // listener waiting for the charge is not left without an answer.
  if (!s || amount <= 0) {
    if (VirtualCurrenyListener* l = virtualCurrencyListener) l->OnVirtualCurrencyUpdateFailed();
    return;
  }
  // The listener is read when the answer comes: the caller may have handed over to another.
  s->ChangeCurrency(false, VIRTUAL_CURRENCY_CODE, amount, COIN_REASON_SUBTRACT, [](const BackendResult<int64_t>& r) {
    auto& self = Instance();
    if (!r.ok()) Log().Error("DecreaseVirtualCurrency failed: " + r.error->Report());
    VirtualCurrenyListener* l = self.virtualCurrencyListener;
    if (!l) return;
    if (r.ok())
      l->OnVirtualCurrencyUpdated();
    else
      l->OnVirtualCurrencyUpdateFailed();
  });
}

void LoginManager::UpdateAnalytics(const std::string& eventName, const std::map<std::string, float>& body) {
  // Does not go through Door: events are dropped silently when there is no service, and failures
  // are ignored, so analytics never fills the log or disturbs play.
  if (service_) service_->WritePlayerEvent(eventName, body, [](const BackendResult<NoValue>&) {});
}

// The id is used only in the log line; the request itself carries none.
void LoginManager::GetUserData(const std::string& backendId) {
  auto* s = Door("GetUserData");
  if (!s) return;
  s->GetPlayerData([backendId](const BackendResult<PlayerDataPairs>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      Log().Error("GetUserData " + backendId + " failed: " + r.error->Report());
      return;
    }
    for (const auto& [key, value] : r.value) {
      if (self.sync_) self.sync_->OverrideData(key, value);
    }
    // Done after the loop, so a name typed by the player wins over whatever the overrides did to
    // PlayerName.
    if (PersistentManager::HasKey(K::ManualUserName))
      SocialParameters::PlayerName = PersistentManager::GetString(K::ManualUserName);
    // Released last, so code waiting on this lock finds the data already applied.
    self.locks.playerData = false;
  });
}

void LoginManager::GetPlayerStatistics() {
  auto* s = Door("GetPlayerStatistics");
  if (!s) return;
  s->GetStatistics([](const BackendResult<std::vector<BackendStatistic>>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      Log().Error("GetPlayerStatistics failed: " + r.error->Report());
      return;
    }
    for (const auto& stat : r.value) {
      // Without the economy's appliers there is nothing to apply, but the lock is still released
      // and the listeners still called.
      if (!self.sync_) break;
      // Statistics other than XP and level are passed over.
      if (stat.name == K::StatXP) self.sync_->OverrideXP(stat.value);
      if (stat.name == K::StatLevel) self.sync_->OverrideLevel(stat.value);
    }
    // Values first, then the lock, then the event: a listener finds the new level in place and the
    // lock open.
    self.locks.playerStatistics = false;
    self.OnPlayerStatsFetched.Raise();
  });
}

void LoginManager::GetPlayerStatisticVersionForLeaderboards() {
  auto* s = Door("GetPlayerStatisticVersionForLeaderboards");
  if (!s) return;
  s->GetStatisticVersions(K::CoinsWon, [](const BackendResult<std::vector<int32_t>>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      Log().Error("Statistic versions failed: " + r.error->Report());
      return;
    }
    // The last version in the list is taken as the current one: {3, 4, 5} gives 5. An empty list
    // keeps the value from before, which is -1 until a first answer.
    if (!r.value.empty()) self.currentLeaderboardVersion = r.value.back();
    if (!self.service_) return;
    // The country board's statistic is named by the location followed by the CoinsWon name.
    // Location is read when the first answer arrives, so it is still "unknown" if the profile has
    // not come in by then. A failed first request means this one is not sent.
    self.service_->GetStatisticVersions(SocialParameters::Location + K::CoinsWon,
                                        [](const BackendResult<std::vector<int32_t>>& c) {
                                          if (!c.ok()) {
                                            Log().Error("Statistic versions failed: " + c.error->Report());
                                            return;
                                          }
                                          if (!c.value.empty()) Instance().currentCountryLeaderboardVersion = c.value.back();
                                        });
  });
}

void LoginManager::GetUserVirtualCurrency() {
  auto* s = Door("GetUserVirtualCurrency");
  if (!s) return;
  s->GetCurrency([](const BackendResult<std::map<std::string, int64_t>>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      Log().Error("GetUserVirtualCurrency failed: " + r.error->Report());
      return;
    }
    // Stays empty when the answer has no entry for the coin currency, which ReconcileCoins can
    // tell apart from a balance of 0.
    std::optional<int32_t> balance;
    if (auto it = r.value.find(VIRTUAL_CURRENCY_CODE); it != r.value.end())
      balance = static_cast<int32_t>(std::clamp<int64_t>(it->second, INT32_MIN, INT32_MAX));
    self.ApplyCoinBalance(balance);
  });
}

void LoginManager::ApplyCoinBalance(std::optional<int32_t> balance) {
  // The wallet is reconciled before the lock opens and the event is raised, so listeners read the
  // new balance.
  if (sync_) sync_->ReconcileCoins(balance);
  locks.virtualCurrency = false;
  OnVirtualCurrencyFetched.Raise();
}

// Gives the values both to the listeners registered per key and to done. On a failure done is not
// called; the error listeners are told instead.
void LoginManager::FetchMultipleInternalData(const std::vector<std::string>& keys,
                                             std::function<void(const std::map<std::string, std::string>&)> done) {
  // Looks the listeners up when it runs, not when it is made, so those added while the request was
  // out are told too.
  auto fail = [] {
    auto listeners = Instance().errorListeners;  // a listener may remove itself
    for (auto* l : listeners) l->OnConnectionError();
  };
  if (!Door("FetchMultipleInternalData")) {
    fail();
    return;
  }
  service_->GetTitleData(keys, true, [keys, done, fail](const BackendResult<std::map<std::string, std::string>>& r) {
    if (!r.ok()) {
      Log().Error("FetchMultipleInternalData failed: " + r.error->Report());
      fail();
      return;
    }
    // Keeps only what was asked for: with keys {"a", "b"} and an answer holding "a" and "c", asked
    // holds just "a".
    std::map<std::string, std::string> asked;
    const std::set<std::string> wanted(keys.begin(), keys.end());
    for (const auto& [k, v] : r.value)
      if (wanted.count(k)) asked[k] = v;
    // An answer without any of the keys ends here quietly: no listener, error listener or done is
    // called.
    if (asked.empty()) return;
    // Iterating over a copy lets a listener add or remove entries while it is called. A removal
    // takes effect from the next fetch, so a listener has to stay alive until this pass ends.
    auto listeners = Instance().serverDataListener;
    for (const auto& [k, v] : asked)
      if (auto it = listeners.find(k); it != listeners.end() && it->second) it->second->OnInternalDataLoaded(k, v);
    if (done) done(asked);
  });
}

void LoginManager::AddServerDataListener(const std::string& key, ServerDataListener* listener) {
  // To replace a listener, remove the old one first; adding over it has no effect.
  serverDataListener.emplace(key, listener);  // only when the key has none
}

void LoginManager::RemoveServerDataListner(const std::string& key) { serverDataListener.erase(key); }

void LoginManager::GetFileUrl(const std::string& fileName, std::function<void(const std::string&)> done) {
  auto* s = Door("GetFileUrl");
  if (!s) return;
  // The callback runs only when an address was obtained; a failure ends in the log.
  s->GetFileUrl(fileName, [fileName, done](const BackendResult<std::string>& r) {
    if (!r.ok()) {
      Log().Error("GetFileUrl " + fileName + " failed: " + r.error->Report());
      return;
    }
    if (done) done(r.value);
  });
}

void LoginManager::FetchNews() {
  auto* s = Door("FetchNews");
  if (!s) return;
  s->GetNews(1000, [](const BackendResult<std::vector<NewsItem>>& r) {
    if (!r.ok()) {
      Log().Error("FetchNews failed: " + r.error->Report());
      return;
    }
    // The listener is read when the news arrives, so one removed in the meantime is not called.
    if (NewsListener* l = Instance().newsListener) l->OnNewsLoaded(r.value);
  });
}

void LoginManager::EnterTournament(const std::string& tagName, std::function<void()> done) {
  auto* s = Door("EnterTournament");
  if (!s) return;
  s->EnterTournament(tagName, [done](const BackendResult<int32_t>& r) {
    if (!r.ok()) {
      Log().Error("EnterTournament failed: " + r.error->Report());
      return;
    }
    // The caller's callback comes first and the listener is read after it, so a screen that
    // registers itself in done still receives the member count.
    if (done) done();
    if (IInternalDataListener* l = Instance().tournamentMemberInfo) l->OnNumberOfMemberLoadedForTournament(r.value);
  });
}

void LoginManager::GetTournamentMemberCount(const std::string& tagName) {
  auto* s = Door("GetTournamentMemberCount");
  if (!s) return;
  s->GetTournamentMembers(tagName, [](const BackendResult<int32_t>& r) {
    if (!r.ok()) {
      Log().Error("Tournament member count failed: " + r.error->Report());
      return;
    }
    if (IInternalDataListener* l = Instance().tournamentMemberInfo) l->OnNumberOfMemberLoadedForTournament(r.value);
  });
}

// --- Leaderboards ------------------------------------------------------------------------------

void LoginManager::AddLeaderboardListener(const std::string& name, LeaderboardListener* listener) {
  // The first listener for a name stays until it is removed; a second add is ignored.
  leaderboardListeners.emplace(name, listener);
}
void LoginManager::RemoveLeaderboardListener(const std::string& name) { leaderboardListeners.erase(name); }
void LoginManager::AddLeaderboardPastEventListener(const std::string& name, PastEventWeeklyLeaderboardListener* listener) {
  // Kept apart from the ordinary listeners, so one board name can have both kinds; here too the
  // first one added stays.
  pastEventWeeklyLeaderboardListener.emplace(name, listener);
}
void LoginManager::RemoveLeaderboardPastEventListener(const std::string& name) {
  pastEventWeeklyLeaderboardListener.erase(name);
}

LeaderboardItem LoginManager::ItemFrom(const BackendLeaderboardEntry& e) {
  LeaderboardItem item;
  // Positions count from 0 and ranks from 1, so position 0 is shown as rank 1.
  item.rank = e.position + 1;
  item.userName = e.displayName;
  item.id = e.playerId;
  // An empty country and the "unknown" that Location starts from both end up as "UNKNOWN"; a code
  // such as "in" becomes "IN".
  item.usercountryURL = e.country.empty() || e.country == "unknown" ? "UNKNOWN" : Upper(e.country);
  item.userprofileURL = e.avatarUrl;
  item.value = e.value;
  item.userlevel = e.level;
  return item;
}

void LoginManager::LoadLeaderboard(const std::string& name, int count) {
  auto* s = Door("LoadLeaderboard");
  if (!s) return;
  s->GetLeaderboard(name, std::nullopt, 0, count, [name](const BackendResult<BackendLeaderboard>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      Log().Error("LoadLeaderboard " + name + " failed: " + r.error->Report());
      return;
    }
    // An answer without a reset time keeps the one already known.
    if (!r.value.nextReset.empty()) self.nextReset = r.value.nextReset;
    std::vector<LeaderboardItem> items;
    for (const auto& e : r.value.entries) items.push_back(ItemFrom(e));
    if (auto it = self.leaderboardListeners.find(name); it != self.leaderboardListeners.end() && it->second)
      it->second->OnLeaderboardLoaded(name, items);
    // The player's own rank is asked for with the version just received, so it belongs to the same
    // run of the board as the entries above. It is requested even when no listener is registered
    // for the list.
    self.LoadUserRankOnLeaderboard(name, r.value.version);
  });
}

void LoginManager::LoadUserRankOnLeaderboard(const std::string& name, int32_t version) {
  // A negative version means not known yet, as in the -1 the version fields start with.
  if (version < 0) return;
  auto* s = Door("LoadUserRankOnLeaderboard");
  if (!s) return;
  s->GetLeaderboardAroundMe(name, version, 3, [name, version](const BackendResult<BackendLeaderboard>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      Log().Error("LoadUserRankOnLeaderboard " + name + " failed: " + r.error->Report());
      return;
    }
    for (const auto& e : r.value.entries) {
      // The answer holds neighbours as well; only the player's own entry is reported.
      if (e.playerId != SocialParameters::BackendId) continue;
      const LeaderboardItem item = ItemFrom(e);
      if (auto it = self.leaderboardListeners.find(name); it != self.leaderboardListeners.end() && it->second)
        it->second->OnUserRankLoadedForLeaderboard(name, item);
      // Looked up after the call above, which may itself have changed the registered listeners.
      auto past = self.pastEventWeeklyLeaderboardListener.find(name);
      // Only a version older than the current one is a past event: with current 7, version 6 is
      // reported here and 7 is not. While currentLeaderboardVersion is still -1 nothing counts as
      // past, so GetPlayerStatisticVersionForLeaderboards has to have answered first.
      if (past != self.pastEventWeeklyLeaderboardListener.end() && past->second && version < self.currentLeaderboardVersion)
        past->second->OnPastEventWeeklyRankLoaded(name, item);
    }
  });
}

// --- Friends -----------------------------------------------------------------------------------

void LoginManager::LoadFriends(std::function<void(const std::vector<BackendFriend>&)> done) {
  // Unlike the two friend requests below, done is called only on success, so a caller must not
  // wait on it to learn of a failure.
  auto* s = Door("LoadFriends");
  if (!s) return;
  s->GetFriends([done](const BackendResult<std::vector<BackendFriend>>& r) {
    if (!r.ok()) {
      Log().Error("LoadFriends failed: " + r.error->Report());
      return;
    }
    if (done) done(r.value);
  });
}

// An optional done hears the outcome on each path, and hears false before this method returns when
// there is no service.
void LoginManager::SendFriendRequest(const std::string& playerId, std::function<void(bool)> done) {
  auto* s = Door("SendFriendRequest");
  if (!s) {
    if (done) done(false);
    return;
  }
  s->RequestFriend(playerId, [done](const BackendResult<NoValue>& r) {
    if (!r.ok()) Log().Error("SendFriendRequest failed: " + r.error->Report());
    if (done) done(r.ok());
  });
}

void LoginManager::AcceptFriendRequest(const std::string& playerId, std::function<void(bool)> done) {
  auto* s = Door("AcceptFriendRequest");
  if (!s) {
    if (done) done(false);
    return;
  }
  // The friend list is not reloaded here; a caller that shows it has to call LoadFriends after a
  // true answer.
  s->AcceptFriend(playerId, [done](const BackendResult<NoValue>& r) {
    if (!r.ok()) Log().Error("AcceptFriendRequest failed: " + r.error->Report());
    if (done) done(r.ok());
  });
}

}  // namespace orv
