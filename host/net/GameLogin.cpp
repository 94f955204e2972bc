/*
 * Blocking calls against the backend, made on the calling thread. LoginGameFolder runs a whole
 * start-up on one data folder and answers its ticket; the other two take such a ticket and make
 * one request each through an HTTP client of their own. They pump that client themselves, because
 * its callbacks run only inside DrainCompletions.
 */
#include "host/net/GameLogin.h"

#include <chrono>
#include <thread>

#include "game/account/GameConfig.h"
#include "game/account/LoginTypes.h"
#include "game/platform/Files.h"
#include "host/net/HeadlessBoot.h"
#include "host/store/HostStorage.h"

namespace orv {

std::optional<OnlineSeatLogin> LoginGameFolder(const std::string& serverUrl, const std::string& dataDir,
                                               const std::string& shippedDir, const std::string& name, std::string& why) {
  // Storage comes before the reads and the start-up, which go through it. The config instance is
  // dropped before and after the run, so nothing loaded for one folder carries over to the next.
  HostStorage storage(dataDir, shippedDir);
  GameConfig::ResetInstance();
  auto read = [](const char* file) { return Files().ReadShipped(file).value_or(""); };
  const ShippedData data{read("RoomData.json"), read("XPData.json"), read("Inventory.json"),
                         read("AchievementsData.json"), read("Tips.json")};
  std::optional<OnlineSeatLogin> out;
  {
    HeadlessBoot boot({serverUrl, "", std::nullopt, 30.0});
    if (boot.Run(data) && !boot.Ticket().empty()) out = OnlineSeatLogin{name, boot.Ticket(), SocialParameters::BackendId};
    else why = "the start-up of " + dataDir + " stopped: " + boot.Reason();
    // Gives requests still out up to 5 seconds to finish. The inner block then destroys boot
    // before storage is flushed.
    boot.Settle();
  }
  storage.Flush();
  GameConfig::ResetInstance();
  return out;
}

std::optional<int64_t> BackendCoins(const std::string& serverUrl, const std::string& ticket) {
  CurlHttpClient http;
  HttpBackendClient backend(http, serverUrl);
  backend.UseTicket(ticket);
  std::optional<int64_t> coins;
  bool done = false;
  backend.GetCurrency([&](const BackendResult<std::map<std::string, int64_t>>& r) {
    done = true;
    if (r.ok() && r.value.count("CH")) coins = r.value.at("CH");
  });
  // 2000 rounds of at least 5 ms give the answer 10 seconds or more. A refusal also sets done, so
  // it ends the wait early with coins still empty.
  for (int i = 0; i < 2000 && !done; ++i) {
    http.DrainCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return coins;
}

std::optional<std::string> BackendMatchRecord(const std::string& serverUrl, const std::string& ticket,
                                              const std::string& matchId) {
  CurlHttpClient http;
  HttpRequest req;
  req.url = serverUrl + "/v1/matches/" + matchId;
  req.headers = {"Accept: application/json", "Authorization: Bearer " + ticket};
  std::optional<std::string> text;
  bool done = false;
  http.Request(req, [&](const HttpResponse& r) {
    done = true;
    if (!r.isNetworkError && r.responseCode == 200) text = r.text;
  });
  for (int i = 0; i < 2000 && !done; ++i) {
    http.DrainCompletions();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return text;
}

}  // namespace orv
