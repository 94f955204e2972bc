#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "game/platform/Backend.h"

namespace orv {

// What a failed backend request reports. A request that got no usable answer (no connection,
// time-out, a closed connection, a body that is not the service's JSON) is a network error with
// status 0; otherwise the service's own error object is carried as it came.
struct BackendError {
  bool isNetworkError = false;
  int httpStatus = 0;
  std::string code;     // the service's error code ("account_not_found", "insufficient_funds"...)
  int errorCode = 0;    // numeric form: ACCOUNT_NOT_FOUND for a social account nobody has
  std::string message;
  std::string field;    // the request field at fault, if the service named one
  // One line for the log: status, code, message and field.
  std::string Report() const;
};

// Error code of a social login whose social account belongs to no backend account.
inline constexpr int ACCOUNT_NOT_FOUND = 1001;

// The answer of a request: a value, or the error.
template <typename T>
struct BackendResult {
  std::optional<BackendError> error;
  T value{};
  bool ok() const { return !error.has_value(); }
};
struct NoValue {};

template <typename T>
using BackendDone = std::function<void(const BackendResult<T>&)>;

struct BackendLogin {
  std::string playerId;
  bool created = false;
};
struct BackendStatistic {
  std::string name;
  int32_t value = 0;
  int32_t version = 0;
};
struct BackendProfile {
  std::string playerId, displayName, avatarUrl, country;
  std::vector<std::string> locations;  // country codes, oldest first
};
struct BackendNewsItem {
  std::string NewsId, Title, Timestamp, Body;
};
struct BackendLeaderboardEntry {
  int32_t position = 0;  // 0 for the best; ties share a position
  std::string playerId, displayName, avatarUrl, country;
  int32_t level = 0;
  int64_t value = 0;
};
struct BackendLeaderboard {
  std::string name;
  int32_t version = 0;
  std::string nextReset;  // date-time text; empty when the board never resets
  std::vector<BackendLeaderboardEntry> entries;
};
struct BackendFriend {
  std::string playerId, displayName, avatarUrl, country;
  std::optional<int32_t> level;
  std::vector<std::string> tags;  // "sent", "requested", "accepted"
  std::string lastLogin;          // date-time text; empty when never
};
using PlayerDataPairs = std::vector<std::pair<std::string, std::string>>;  // in the service's order

// The hosted game-backend service, one method per request. The session of the last successful
// login is the service's own affair: every call after it is made as that player. Completions run
// on the main loop, never inside the call and never on another thread.
class IBackendService {
 public:
  virtual ~IBackendService() = default;

  // Accounts.
  virtual void DeviceLogin(const std::string& deviceId, const std::string& deviceName, bool create,
                           BackendDone<BackendLogin> done) = 0;
  // A social-login service's access token; the unknown-account failure has ACCOUNT_NOT_FOUND.
  virtual void SocialLogin(const std::string& accessToken, bool create, BackendDone<BackendLogin> done) = 0;
  // Attaches the social account to the account logged in now.
  virtual void LinkSocial(const std::string& accessToken, BackendDone<NoValue> done) = 0;
  virtual void UpdateProfile(const std::optional<std::string>& displayName, const std::optional<std::string>& avatarUrl,
                             BackendDone<NoValue> done) = 0;
  virtual void GetProfile(BackendDone<BackendProfile> done) = 0;

  // Player data, statistics, currency.
  virtual void GetPlayerData(BackendDone<PlayerDataPairs> done) = 0;
  virtual void UpdatePlayerData(const PlayerDataMap& data, BackendDone<NoValue> done) = 0;
  virtual void GetStatistics(BackendDone<std::vector<BackendStatistic>> done) = 0;
  virtual void UpdateStatistics(const PlayerStatisticsMap& statistics, BackendDone<NoValue> done) = 0;
  // The versions of a statistic, oldest first.
  virtual void GetStatisticVersions(const std::string& name, BackendDone<std::vector<int32_t>> done) = 0;
  // Every currency the player holds, by code.
  virtual void GetCurrency(BackendDone<std::map<std::string, int64_t>> done) = 0;
  // Adds (add) or subtracts amount of code; answers the new balance.
  virtual void ChangeCurrency(bool add, const std::string& code, int32_t amount, const std::string& reason,
                              BackendDone<int64_t> done) = 0;
  // A match's prize and its statistics, marked with the server's id of the match: the backend
  // pays them only to the winner it recorded, up to the room's prize, once. Unmarked by default.
  virtual void AddMatchPrize(const std::string& matchId, const std::string& code, int32_t amount,
                             const std::string& reason, BackendDone<int64_t> done) {
    (void)matchId;
    ChangeCurrency(true, code, amount, reason, std::move(done));
  }
  virtual void UpdateMatchStatistics(const std::string& matchId, const PlayerStatisticsMap& statistics,
                                     BackendDone<NoValue> done) {
    (void)matchId;
    UpdateStatistics(statistics, std::move(done));
  }

  // Title data (internal: the entries a logged-in player may read), content, news, events.
  virtual void GetTitleData(const std::vector<std::string>& keys, bool internal,
                            BackendDone<std::map<std::string, std::string>> done) = 0;
  virtual void GetFileUrl(const std::string& name, BackendDone<std::string> done) = 0;
  virtual void GetNews(int count, BackendDone<std::vector<BackendNewsItem>> done) = 0;
  virtual void WritePlayerEvent(const std::string& name, const std::map<std::string, float>& body,
                                BackendDone<NoValue> done) = 0;
  // Tags the player for a current tournament; answers its member count.
  virtual void EnterTournament(const std::string& eventId, BackendDone<int32_t> done) = 0;
  virtual void GetTournamentMembers(const std::string& eventId, BackendDone<int32_t> done) = 0;

  // Leaderboards: version nullopt is the current one.
  virtual void GetLeaderboard(const std::string& name, std::optional<int32_t> version, int start, int count,
                              BackendDone<BackendLeaderboard> done) = 0;
  virtual void GetLeaderboardAroundMe(const std::string& name, std::optional<int32_t> version, int count,
                                      BackendDone<BackendLeaderboard> done) = 0;

  // Friends and pushes.
  virtual void GetFriends(BackendDone<std::vector<BackendFriend>> done) = 0;
  virtual void RequestFriend(const std::string& playerId, BackendDone<NoValue> done) = 0;
  virtual void AcceptFriend(const std::string& playerId, BackendDone<NoValue> done) = 0;
  virtual void RegisterPush(const std::string& platform, const std::string& token, BackendDone<NoValue> done) = 0;
  // "Let's Play" to every accepted friend; the service writes the text.
  virtual void SendLetsPlay(BackendDone<NoValue> done) = 0;
};

}  // namespace orv
