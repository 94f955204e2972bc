#pragma once
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/platform/BackendService.h"
#include "host/net/CurlHttpClient.h"

namespace orv {

// The game-backend service over orvanel-server's HTTP API (docs/backend-api.md). Requests run on
// the CurlHttpClient's threads; completions come when the loop drains that client, so they run on
// the main loop. The session ticket of the last login is kept here and sent with every call. An
// answer that is not the API's JSON (garbage, a closed connection) is reported as a network error.
class HttpBackendClient final : public IBackendService {
 public:
  // baseUrl: "http://127.0.0.1:8080" (a trailing slash is dropped).
  HttpBackendClient(CurlHttpClient& http, std::string baseUrl);
  ~HttpBackendClient() override;

  const std::string& BaseUrl() const { return base_; }
  bool HasSession() const { return !ticket_.empty(); }
  // The session ticket, which the realtime service also takes.
  const std::string& Ticket() const { return ticket_; }
  // Resumes a session whose ticket was kept (tools that log in once and call later).
  void UseTicket(std::string ticket) { ticket_ = std::move(ticket); }

  void DeviceLogin(const std::string& deviceId, const std::string& deviceName, bool create,
                   BackendDone<BackendLogin> done) override;
  void SocialLogin(const std::string& accessToken, bool create, BackendDone<BackendLogin> done) override;
  void LinkSocial(const std::string& accessToken, BackendDone<NoValue> done) override;
  void UpdateProfile(const std::optional<std::string>& displayName, const std::optional<std::string>& avatarUrl,
                     BackendDone<NoValue> done) override;
  void GetProfile(BackendDone<BackendProfile> done) override;
  void GetPlayerData(BackendDone<PlayerDataPairs> done) override;
  void UpdatePlayerData(const PlayerDataMap& data, BackendDone<NoValue> done) override;
  void GetStatistics(BackendDone<std::vector<BackendStatistic>> done) override;
  void UpdateStatistics(const PlayerStatisticsMap& statistics, BackendDone<NoValue> done) override;
  void GetStatisticVersions(const std::string& name, BackendDone<std::vector<int32_t>> done) override;
  void GetCurrency(BackendDone<std::map<std::string, int64_t>> done) override;
  void AddMatchPrize(const std::string& matchId, const std::string& code, int32_t amount, const std::string& reason,
                     BackendDone<int64_t> done) override;
  void UpdateMatchStatistics(const std::string& matchId, const PlayerStatisticsMap& statistics,
                             BackendDone<NoValue> done) override;
  void ChangeCurrency(bool add, const std::string& code, int32_t amount, const std::string& reason,
                      BackendDone<int64_t> done) override;
  void GetTitleData(const std::vector<std::string>& keys, bool internal,
                    BackendDone<std::map<std::string, std::string>> done) override;
  void GetFileUrl(const std::string& name, BackendDone<std::string> done) override;
  void GetNews(int count, BackendDone<std::vector<BackendNewsItem>> done) override;
  void WritePlayerEvent(const std::string& name, const std::map<std::string, float>& body,
                        BackendDone<NoValue> done) override;
  void EnterTournament(const std::string& eventId, BackendDone<int32_t> done) override;
  void GetTournamentMembers(const std::string& eventId, BackendDone<int32_t> done) override;
  void GetLeaderboard(const std::string& name, std::optional<int32_t> version, int start, int count,
                      BackendDone<BackendLeaderboard> done) override;
  void GetLeaderboardAroundMe(const std::string& name, std::optional<int32_t> version, int count,
                              BackendDone<BackendLeaderboard> done) override;
  void GetFriends(BackendDone<std::vector<BackendFriend>> done) override;
  void RequestFriend(const std::string& playerId, BackendDone<NoValue> done) override;
  void AcceptFriend(const std::string& playerId, BackendDone<NoValue> done) override;
  void RegisterPush(const std::string& platform, const std::string& token, BackendDone<NoValue> done) override;
  void SendLetsPlay(BackendDone<NoValue> done) override;

 private:
  using Parse = std::function<void(const nlohmann::json& answer)>;
  using Fail = std::function<void(const BackendError& error)>;
  // Sends a request; parse runs with the answer's JSON on a 2xx status (a throw in it is an
  // unreadable answer), fail with the error otherwise.
  void Send(const std::string& method, const std::string& path, const nlohmann::json* body, Parse parse, Fail fail);
  template <typename T, typename F>
  void Call(const std::string& method, const std::string& path, const nlohmann::json* body, BackendDone<T> done,
            F read);
  void Login(const std::string& path, const nlohmann::json& body, BackendDone<BackendLogin> done);

  CurlHttpClient& http_;
  std::string base_;
  std::string ticket_;
  // Answers that come after this client is gone are dropped.
  std::shared_ptr<HttpBackendClient*> self_;
};

// Percent-encodes text for a path segment or a query value.
std::string UrlEncode(const std::string& text);

}  // namespace orv
