#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "game/platform/BackendService.h"
#include "game/platform/Picture.h"

namespace orv {

enum class LoginType { None = 0, Guest = 1, Socialnet = 2 };
enum class LoginStatus { Succeed = 0, Failed = 1 };
enum class ServerError { None = 0, InternetConnectionError = 1, UnableToConnectServer = 2 };
const char* ToString(LoginType type);

// How far the start-up has come, process-wide (held by LoginManager).
enum class CurrentState { None = 0, VersionCheck = 1, Login = 2, Sync = 3 };

// Background requests that must finish before the menus open.
struct NetworkLocks {
  bool virtualCurrency = false;
  bool playerStatistics = false;
  bool playerData = false;
  bool cueStickData = false;
  bool eventData = false;  // never set

  void AcquireMandatoryLocks() { virtualCurrency = playerStatistics = playerData = true; }
  void AcquireVirtualCurrencyLock() { virtualCurrency = true; }
  void AcquirePlayerStatsLock() { playerStatistics = true; }
  void AcquirePlayerDataLock() { playerData = true; }
  void AcquireLockForCueStick() { cueStickData = true; }
  bool AreBootstrapLocksReleased() const { return !virtualCurrency && !playerStatistics && !playerData && !cueStickData; }
};

// Who the player is, for the rest of the game.
struct SocialParameters {
  static inline std::string PlayerName;
  static inline Picture ProfileImage;
  static inline Picture SocialnetProfileImage;
  static inline Picture OpponentProfileImage;
  static inline std::string SocialnetId;
  static inline LoginType loginType = LoginType::None;
  static inline std::string BackendId;
  static inline std::string AvatarUrl;
  static inline std::string Location = "unknown";
  // Back to the values of a process that has not logged in.
  static void Reset();
};

// One ranked player.
struct LeaderboardItem {
  int32_t rank = 0;  // 1 for the best
  std::string userName;
  int32_t userlevel = 0;
  std::string userprofileURL;
  std::string usercountryURL;  // country code in upper case, "UNKNOWN" without one
  int64_t value = 0;
  std::string id;
};
using NewsItem = BackendNewsItem;

// Told when a title-data request fails.
class ErrorListener {
 public:
  virtual ~ErrorListener() = default;
  virtual void OnConnectionError() = 0;
};
// One title-data value, for the listener of its key.
class ServerDataListener {
 public:
  virtual ~ServerDataListener() = default;
  virtual void OnInternalDataLoaded(const std::string& key, const std::string& value) = 0;
};
// Tournament entry and member count.
class IInternalDataListener {
 public:
  virtual ~IInternalDataListener() = default;
  virtual void OnEnteredTournament() = 0;
  virtual void OnNumberOfMemberLoadedForTournament(int32_t count) = 0;
};
class LeaderboardListener {
 public:
  virtual ~LeaderboardListener() = default;
  virtual void OnLeaderboardLoaded(const std::string& leaderboardName, const std::vector<LeaderboardItem>& items) = 0;
  virtual void OnUserRankLoadedForLeaderboard(const std::string& leaderboardName, const LeaderboardItem& item) = 0;
};
class PastEventWeeklyLeaderboardListener {
 public:
  virtual ~PastEventWeeklyLeaderboardListener() = default;
  virtual void OnPastEventWeeklyRankLoaded(const std::string& leaderboardName, const LeaderboardItem& item) = 0;
};
class NewsListener {
 public:
  virtual ~NewsListener() = default;
  virtual void OnNewsLoaded(const std::vector<NewsItem>& items) = 0;
};

// What a login brings down is applied by the economy, which sits above this layer.
class ILoginSync {
 public:
  virtual ~ILoginSync() = default;
  // One player-data pair, in the backend's order.
  virtual void OverrideData(const std::string& key, const std::string& value) = 0;
  virtual void OverrideXP(int32_t xp) = 0;
  virtual void OverrideLevel(int32_t level) = 0;
  // The backend's coin balance (nothing when it holds no "CH"): wallet and offline debt.
  virtual void ReconcileCoins(std::optional<int32_t> balance) = 0;
};

}  // namespace orv
