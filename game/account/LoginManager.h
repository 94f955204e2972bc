#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/account/CountryCodes.h"
#include "game/account/LoginTypes.h"
#include "game/core/CallbackList.h"
#include "game/platform/Backend.h"
#include "game/platform/BackendService.h"

namespace orv {

// The one door to the game-backend service: logins, and every other call the game makes to it.
// It is the process's IBackend while the host has installed it (SetBackend), so the economy's
// changes go through it too. Requests go to the host's IBackendService; without one every request
// fails at once as if the service could not be reached. All of it runs on the main loop.
class LoginManager final : public IBackend {
 public:
  static LoginManager& Instance();
  // Drops the instance (tests, a fresh start-up); the next Instance() builds a new one.
  static void ResetInstance();

  // The host's service and the economy's appliers; either may be null.
  void SetService(IBackendService* service) { service_ = service; }
  IBackendService* Service() const { return service_; }
  void SetSync(ILoginSync* sync) { sync_ = sync; }

  // --- Start-up state -------------------------------------------------------------------------
  CurrentState currentState = CurrentState::None;
  NetworkLocks locks;

  // --- Login ----------------------------------------------------------------------------------
  CallbackList<LoginType, LoginStatus, ServerError> loginCallBack;
  CallbackList<const std::string&, const std::string&> FetchSocialnetName;  // name, id
  CallbackList<const std::string&> FetchSocialnetProfilePicCallback;         // picture address
  bool triedLink = false;
  bool linkInFlight = false;  // a link request is out: its result is the login's last word
  std::string pushToken;

  bool IsSocialnetLoggedIn() const;
  bool IsPlayAsGuest() const;
  void LoginViaGuest();
  // The name and password the login popup asked for; used by the next social sign-in.
  void SetSocialnetCredentials(std::string name, std::string password);
  void LoginViaSocialnet();
  void LogoutSocialnet(std::function<void(bool)> done);
  void FetchSocialnetDetails();
  void LoginPlatformGameServices() {}
  // done (optional) hears whether the backend took the name and, if not, the service's message.
  void UpdateName(const std::string& name, bool manual,
                  std::function<void(bool ok, const std::string& message)> done = {});
  void UpdatePlayerProfile(const std::string& name, const std::string& avatarUrl);
  void FetchPlayerCountry();
  // The country's name for a location code, "Unknown" when the table has no such code.
  static std::string GetCountryFromCode(const std::string& code) { return CountryFromCode(code); }
  // "Guest" + the id's first three characters + the three starting four before its end.
  static std::string GuestName(const std::string& backendId);
  // The device id the guest account is bound to: the host's, or one made once and kept.
  static std::string DeviceId();

  void AddErrorListener(ErrorListener* listener);
  void RemoveErrorListener(ErrorListener* listener);

  // --- Player data, statistics, currency (IBackend) -------------------------------------------
  void UpdatePlayerDataString(const PlayerDataMap& data) override;
  void UpdateRewardDataString(const PlayerDataMap& data, std::function<void()> ClaimReward,
                              std::function<void()> errorCallBack) override;
  void UpdatePlayerStatistics(const PlayerStatisticsMap& statistics) override;
  void AddUserVirtualCurrency(int32_t amount) override;
  void GiveMatchPrize(const std::string& matchId, int32_t amount, const PlayerStatisticsMap& coinsWon) override;
  void DecreaseVirtualCurrency(int32_t amount) override;
  void UpdateAnalytics(const std::string& eventName, const std::map<std::string, float>& body) override;
  std::string CountryCode() const override { return SocialParameters::Location; }

  void GetUserData(const std::string& backendId);
  void GetPlayerStatistics();
  void GetPlayerStatisticVersionForLeaderboards();
  void GetUserVirtualCurrency();
  CallbackList<> OnPlayerStatsFetched;
  CallbackList<> OnVirtualCurrencyFetched;

  // --- Title data, content, news, tournaments -------------------------------------------------
  void FetchMultipleInternalData(const std::vector<std::string>& keys,
                                 std::function<void(const std::map<std::string, std::string>&)> done);
  void AddServerDataListener(const std::string& key, ServerDataListener* listener);
  void RemoveServerDataListner(const std::string& key);
  void GetFileUrl(const std::string& fileName, std::function<void(const std::string&)> done);
  void FetchNews();
  void AddNewsListener(NewsListener* listener) { newsListener = listener; }
  void RemoveNewsListener() { newsListener = nullptr; }
  void EnterTournament(const std::string& tagName, std::function<void()> done);
  void GetTournamentMemberCount(const std::string& tagName);
  void AddTournamentMemberInfoListener(IInternalDataListener* listener) { tournamentMemberInfo = listener; }
  void RemoveTournamentMemberInfoListener() { tournamentMemberInfo = nullptr; }

  // --- Leaderboards ---------------------------------------------------------------------------
  void AddLeaderboardListener(const std::string& name, LeaderboardListener* listener);
  void RemoveLeaderboardListener(const std::string& name);
  void AddLeaderboardPastEventListener(const std::string& name, PastEventWeeklyLeaderboardListener* listener);
  void RemoveLeaderboardPastEventListener(const std::string& name);
  void LoadLeaderboard(const std::string& name, int count);
  void LoadUserRankOnLeaderboard(const std::string& name, int32_t version);

  // --- Friends and pushes ---------------------------------------------------------------------
  void LoadFriends(std::function<void(const std::vector<BackendFriend>&)> done);
  void SendFriendRequest(const std::string& playerId, std::function<void(bool)> done);
  void AcceptFriendRequest(const std::string& playerId, std::function<void(bool)> done);
  void RegisterForPush();

  std::map<std::string, ServerDataListener*> serverDataListener;
  IInternalDataListener* tournamentMemberInfo = nullptr;
  NewsListener* newsListener = nullptr;
  std::map<std::string, LeaderboardListener*> leaderboardListeners;
  std::map<std::string, PastEventWeeklyLeaderboardListener*> pastEventWeeklyLeaderboardListener;
  int32_t currentLeaderboardVersion = -1;
  int32_t currentCountryLeaderboardVersion = -1;
  int32_t currentLeagueLeaderboardVersion = -1;
  std::optional<std::string> nextReset;

 private:
  LoginManager() = default;
  // The service, or nothing after logging why the request cannot go out.
  IBackendService* Door(const char* what);
  void AfterLogin();
  void SocialBackendLogin(bool create);
  void LinkSocialnetAccount();
  void OnSocialLoginFailed(const BackendError& error);
  // The balance has arrived (nothing: it could not be read whole): the wallet follows it, the
  // currency lock is released.
  void ApplyCoinBalance(std::optional<int32_t> balance);
  void ReportLogin(LoginType type, LoginStatus status, ServerError error) { loginCallBack.Raise(type, status, error); }
  static LeaderboardItem ItemFrom(const BackendLeaderboardEntry& entry);

  IBackendService* service_ = nullptr;
  ILoginSync* sync_ = nullptr;
  std::vector<ErrorListener*> errorListeners;
  std::string socialName_, socialPassword_;
};

// A failure report for the log, built when no service is installed.
BackendError UnreachableError();

}  // namespace orv
