/*
 * Maps typed backend calls onto JSON requests and reads the answers back into typed results. A
 * public method builds a path and body and gives Call a reader; Call wraps reader and callback for
 * Send, which adds the ticket, queues the request and sorts the answer into parse or fail. The
 * ticket is the shared state: logins and social linking replace it, and later requests carry it.
 * Callbacks hold a weak reference to the client, so an answer that arrives after its destruction
 * is dropped and its done never runs.
 */
#include "host/net/HttpBackendClient.h"

#include <cstdio>

namespace orv {

using nlohmann::json;

namespace {

// An answer that cannot be understood is flagged as a network error, so callers handle it like a
// lost connection; only the message tells the two apart.
BackendError Unreadable(const std::string& why) {
  BackendError e;
  e.isNetworkError = true;
  e.message = "unreadable answer: " + why;
  return e;
}

// The service's error object, or an unreadable-answer error when the body is not one.
BackendError ErrorFrom(const HttpResponse& r) {
  if (r.isNetworkError) {
    BackendError e;
    e.isNetworkError = true;
    e.message = r.error;
    return e;
  }
  const json doc = json::parse(r.text, nullptr, false);
  // A body that fails to parse comes back as a discarded value, not an exception, and is not an
  // object. It therefore ends here as null, as does an object without an error object inside, for
  // example a proxy's HTML page.
  const json* err = doc.is_object() && doc.contains("error") && doc["error"].is_object() ? &doc["error"] : nullptr;
  if (!err) return Unreadable("HTTP " + std::to_string(r.responseCode) + " without an error object");
  BackendError e;
  e.httpStatus = r.responseCode;
  if (err->contains("code") && (*err)["code"].is_string()) e.code = (*err)["code"].get<std::string>();
  if (err->contains("message") && (*err)["message"].is_string()) e.message = (*err)["message"].get<std::string>();
  if (err->contains("field") && (*err)["field"].is_string()) e.field = (*err)["field"].get<std::string>();
  if (err->contains("errorCode") && (*err)["errorCode"].is_number_integer()) e.errorCode = (*err)["errorCode"].get<int>();
  // The game checks a number where the service may send only the word. A non-zero errorCode in the
  // answer is kept.
  if (e.errorCode == 0 && e.code == "account_not_found") e.errorCode = ACCOUNT_NOT_FOUND;
  return e;
}

// For optional fields: a missing key, a null or a value of another type gives an empty string
// instead of failing the answer.
std::string Text(const json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// Fields read with at() are required, and one bad row fails the whole board, since the throw
// reaches Send. Texts may be missing. A missing level reads as 0, but a level that is present and
// null still throws.
BackendLeaderboard BoardFrom(const json& a) {
  BackendLeaderboard b;
  b.name = Text(a, "name");
  b.version = a.at("version").get<int32_t>();
  b.nextReset = Text(a, "nextReset");
  for (const auto& e : a.at("entries")) {
    BackendLeaderboardEntry row;
    row.position = e.at("position").get<int32_t>();
    row.playerId = e.at("playerId").get<std::string>();
    row.displayName = Text(e, "displayName");
    row.avatarUrl = Text(e, "avatarUrl");
    row.country = Text(e, "country");
    row.level = e.value("level", 0);
    row.value = e.at("value").get<int64_t>();
    b.entries.push_back(std::move(row));
  }
  return b;
}

// Each key is encoded before the commas go in, so a comma inside a key cannot split it: the keys
// "a b" and "c,d" give "a%20b,c%2Cd".
std::string Join(const std::vector<std::string>& keys) {
  std::string out;
  for (const auto& k : keys) out += (out.empty() ? "" : ",") + UrlEncode(k);
  return out;
}

}  // namespace

// Letters, digits and - _ . ~ pass through; each other byte becomes a percent sign and two hex
// digits. It works on bytes, so an é in UTF-8 becomes "%C3%A9", and a slash becomes "%2F" and
// stays within its path segment.
std::string UrlEncode(const std::string& text) {
  std::string out;
  // The unsigned type matters: a negative char would widen to eight hex digits, and the four-byte
  // buffer holds just the percent sign, two digits and the terminator.
  for (const unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
        c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      out += buf;
    }
  }
  return out;
}

// Paths begin with a slash, so trailing slashes are cut from the base to avoid doubled ones. self_
// is a shared cell holding this pointer, which callbacks watch through weak references.
HttpBackendClient::HttpBackendClient(CurlHttpClient& http, std::string baseUrl)
    : http_(http), base_(std::move(baseUrl)), self_(std::make_shared<HttpBackendClient*>(this)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
}

// A callback that has already locked the cell keeps it alive, so the pointer inside is cleared as
// well; checks of the cell then see null.
HttpBackendClient::~HttpBackendClient() { *self_ = nullptr; }

// The body is serialised before this returns, so callers may pass a pointer to a local. The ticket
// is read now, not when the transfer starts: a request made before a login finishes goes out
// without the new one. Exactly one of parse and fail is started for an answer that finds the
// client alive; fail can also follow a parse that throws a JSON exception.
void HttpBackendClient::Send(const std::string& method, const std::string& path, const json* body, Parse parse,
                             Fail fail) {
  HttpRequest req;
  req.method = method;
  req.url = base_ + path;
  req.headers.push_back("Accept: application/json");
  if (!ticket_.empty()) req.headers.push_back("Authorization: Bearer " + ticket_);
  if (body) {
    req.headers.push_back("Content-Type: application/json");
    // Bytes that are not valid UTF-8 are replaced, where the default handler would throw out of
    // the call.
    req.body = body->dump(-1, ' ', false, json::error_handler_t::replace);
  }
  std::weak_ptr<HttpBackendClient*> alive = self_;
  http_.Request(std::move(req), [alive, parse = std::move(parse), fail = std::move(fail)](const HttpResponse& r) {
    auto self = alive.lock();
    if (!self || !*self) return;
    if (r.isNetworkError || r.isHttpError || r.responseCode < 200 || r.responseCode >= 300) {
      fail(ErrorFrom(r));
      return;
    }
    const json doc = json::parse(r.text, nullptr, false);
    // Success needs a JSON object even when the caller wants no value: a 204 with an empty body
    // ends in fail, and so does a bare array.
    if (doc.is_discarded() || !doc.is_object()) {
      fail(Unreadable("not a JSON object"));
      return;
    }
    // Readers use at() and get(), which throw on a missing key or a wrong type. This is where that
    // becomes an error result.
    try {
      parse(doc);
    } catch (const json::exception& e) {
      fail(Unreadable(e.what()));
    }
  });
}

// Builds the two callbacks Send needs from one done and one reader. On failure the value stays
// default-constructed, so callers must check the error before using it. An empty done is allowed:
// the request is still sent and the reader still runs, with whatever it stores.
template <typename T, typename F>
void HttpBackendClient::Call(const std::string& method, const std::string& path, const json* body,
                             BackendDone<T> done, F read) {
  // The value is read whole before done runs, so a throw in read is an unreadable answer and a
  // throw from done is not mistaken for one.
  Send(
      method, path, body,
      [done, read](const json& a) {
        BackendResult<T> result;
        result.value = read(a);
        if (done) done(result);
      },
      [done](const BackendError& e) {
        BackendResult<T> result;
        result.error = e;
        if (done) done(result);
      });
}

namespace {
// Reader for calls where success alone matters; the fields of the answer are ignored.
NoValue Nothing(const json&) { return {}; }
}  // namespace

// Shared by the device and social logins. The ticket is stored by the reader, which runs before
// done, so done can make signed-in calls at once. A failed login leaves the earlier ticket in
// place.
void HttpBackendClient::Login(const std::string& path, const json& body, BackendDone<BackendLogin> done) {
  std::weak_ptr<HttpBackendClient*> alive = self_;
  Call<BackendLogin>("POST", path, &body, std::move(done), [alive](const json& a) {
    BackendLogin login;
    login.playerId = a.at("playerId").get<std::string>();
    login.created = a.value("created", false);
    const std::string ticket = a.at("ticket").get<std::string>();
    // An empty id or ticket would look like a login without a session. Throwing a JSON exception
    // type matters, since that is the type Send catches and turns into an error.
    if (login.playerId.empty() || ticket.empty()) throw json::other_error::create(501, "empty login answer", nullptr);
    if (auto self = alive.lock(); self && *self) (*self)->ticket_ = ticket;
    return login;
  });
}

void HttpBackendClient::DeviceLogin(const std::string& deviceId, const std::string& deviceName, bool create,
                                    BackendDone<BackendLogin> done) {
  Login("/v1/auth/device", json{{"deviceId", deviceId}, {"deviceName", deviceName}, {"create", create}},
        std::move(done));
}

// The social login and link requests: the one place that knows their addresses and fields.
void HttpBackendClient::SocialLogin(const std::string& accessToken, bool create, BackendDone<BackendLogin> done) {
  Login("/v1/auth/social", json{{"accessToken", accessToken}, {"create", create}}, std::move(done));
}

void HttpBackendClient::LinkSocial(const std::string& accessToken, BackendDone<NoValue> done) {
  const json body{{"accessToken", accessToken}};
  std::weak_ptr<HttpBackendClient*> alive = self_;
  // The answer carries a fresh ticket for the same player; later calls use it.
  Call<NoValue>("POST", "/v1/auth/social/link", &body, std::move(done), [alive](const json& a) {
    // Unlike a login, a missing or empty ticket is no error here: the link still counts as done
    // and the current ticket stays in use.
    const std::string ticket = Text(a, "ticket");
    if (auto self = alive.lock(); self && *self && !ticket.empty()) (*self)->ticket_ = ticket;
    return NoValue{};
  });
}

void HttpBackendClient::UpdateProfile(const std::optional<std::string>& displayName,
                                      const std::optional<std::string>& avatarUrl, BackendDone<NoValue> done) {
  // An absent value is left out of the body, while an empty string is sent as one, so the service
  // can tell "no change" from "set to empty". With neither given the body is {}.
  json body = json::object();
  if (displayName) body["displayName"] = *displayName;
  if (avatarUrl) body["avatarUrl"] = *avatarUrl;
  Call<NoValue>("PATCH", "/v1/me/profile", &body, std::move(done), Nothing);
}

// Only playerId is required. Locations may be missing altogether, but an entry without a
// countryCode fails the profile.
void HttpBackendClient::GetProfile(BackendDone<BackendProfile> done) {
  Call<BackendProfile>("GET", "/v1/me/profile", nullptr, std::move(done), [](const json& a) {
    BackendProfile p;
    p.playerId = a.at("playerId").get<std::string>();
    p.displayName = Text(a, "displayName");
    p.avatarUrl = Text(a, "avatarUrl");
    p.country = Text(a, "country");
    if (auto it = a.find("locations"); it != a.end())
      for (const auto& l : *it) p.locations.push_back(l.at("countryCode").get<std::string>());
    return p;
  });
}

void HttpBackendClient::GetPlayerData(BackendDone<PlayerDataPairs> done) {
  Call<PlayerDataPairs>("GET", "/v1/me/data", nullptr, std::move(done), [](const json& a) {
    PlayerDataPairs pairs;
    // Values must be JSON strings; a single number or nested object among them makes the whole
    // read fail instead of being skipped.
    for (const auto& [k, v] : a.at("data").items()) pairs.emplace_back(k, v.get<std::string>());
    return pairs;
  });
}

void HttpBackendClient::UpdatePlayerData(const PlayerDataMap& data, BackendDone<NoValue> done) {
  const json body{{"set", data}};
  Call<NoValue>("PATCH", "/v1/me/data", &body, std::move(done), Nothing);
}

// Name and value are required in each entry, while a missing version reads as 0. A value that is
// not a number fails the list.
void HttpBackendClient::GetStatistics(BackendDone<std::vector<BackendStatistic>> done) {
  Call<std::vector<BackendStatistic>>("GET", "/v1/me/statistics", nullptr, std::move(done), [](const json& a) {
    std::vector<BackendStatistic> list;
    for (const auto& s : a.at("statistics"))
      list.push_back({s.at("name").get<std::string>(), s.at("value").get<int32_t>(), s.value("version", 0)});
    return list;
  });
}

void HttpBackendClient::UpdateStatistics(const PlayerStatisticsMap& statistics, BackendDone<NoValue> done) {
  json updates = json::array();
  // Each pair list with string keys becomes an object, so a statistic "wins" of 3 is sent as
  // {"name":"wins","value":3} in the updates array.
  for (const auto& [name, value] : statistics) updates.push_back({{"name", name}, {"value", value}});
  const json body{{"updates", updates}};
  Call<NoValue>("POST", "/v1/me/statistics", &body, std::move(done), Nothing);
}

void HttpBackendClient::GetStatisticVersions(const std::string& name, BackendDone<std::vector<int32_t>> done) {
  Call<std::vector<int32_t>>("GET", "/v1/statistics/" + UrlEncode(name) + "/versions", nullptr, std::move(done),
                             [](const json& a) {
                               std::vector<int32_t> versions;
                               for (const auto& v : a.at("versions")) versions.push_back(v.at("version").get<int32_t>());
                               return versions;
                             });
}

// The answer has no wrapper: each top-level field is taken as a code with its balance, so
// {"CH":250} gives 250 under "CH". A text field beside the balances would fail the whole read.
void HttpBackendClient::GetCurrency(BackendDone<std::map<std::string, int64_t>> done) {
  Call<std::map<std::string, int64_t>>("GET", "/v1/me/currency", nullptr, std::move(done), [](const json& a) {
    std::map<std::string, int64_t> balances;
    for (const auto& [code, v] : a.items()) balances[code] = v.get<int64_t>();
    return balances;
  });
}

// The route gives the direction and amount is sent unchanged: add false with 50 posts 50 to the
// subtract route. done gets the number the answer holds under the same code, and an answer without
// that code is an error.
void HttpBackendClient::ChangeCurrency(bool add, const std::string& code, int32_t amount, const std::string& reason,
                                       BackendDone<int64_t> done) {
  const json body{{"code", code}, {"amount", amount}, {"reason", reason}};
  Call<int64_t>("POST", add ? "/v1/me/currency/add" : "/v1/me/currency/subtract", &body, std::move(done),
                [code](const json& a) { return a.at(code).get<int64_t>(); });
}

void HttpBackendClient::AddMatchPrize(const std::string& matchId, const std::string& code, int32_t amount,
                                      const std::string& reason, BackendDone<int64_t> done) {
  json body{{"code", code}, {"amount", amount}, {"reason", reason}};
  // Without a match id the field is left out, and the request is then the same as ChangeCurrency's
  // add.
  if (!matchId.empty()) body["matchId"] = matchId;
  Call<int64_t>("POST", "/v1/me/currency/add", &body, std::move(done),
                [code](const json& a) { return a.at(code).get<int64_t>(); });
}

void HttpBackendClient::UpdateMatchStatistics(const std::string& matchId, const PlayerStatisticsMap& statistics,
                                              BackendDone<NoValue> done) {
  json updates = json::array();
  for (const auto& [name, value] : statistics) updates.push_back({{"name", name}, {"value", value}});
  json body{{"updates", updates}};
  // As with prizes, the match id is added only when there is one; otherwise the body equals that
  // of UpdateStatistics.
  if (!matchId.empty()) body["matchId"] = matchId;
  Call<NoValue>("POST", "/v1/me/statistics", &body, std::move(done), Nothing);
}

void HttpBackendClient::GetTitleData(const std::vector<std::string>& keys, bool internal,
                                     BackendDone<std::map<std::string, std::string>> done) {
  // Before a login there is no ticket: the public entries are what a player may read then.
  const std::string path = internal && HasSession() ? "/v1/title-data/internal" : "/v1/title-data";
  // Two keys "a" and "b" give "?keys=a,b". The session is checked when the call is made, so a
  // login that finishes later does not change the route of a request already queued.
  Call<std::map<std::string, std::string>>("GET", path + "?keys=" + Join(keys), nullptr, std::move(done),
                                           [](const json& a) {
                                             std::map<std::string, std::string> data;
                                             for (const auto& [k, v] : a.at("data").items()) data[k] = v.get<std::string>();
                                             return data;
                                           });
}

// Answers only the address of the content; fetching it is a separate request for the caller.
void HttpBackendClient::GetFileUrl(const std::string& name, BackendDone<std::string> done) {
  Call<std::string>("GET", "/v1/content/" + UrlEncode(name) + "/url", nullptr, std::move(done),
                    [](const json& a) { return a.at("url").get<std::string>(); });
}

void HttpBackendClient::GetNews(int count, BackendDone<std::vector<BackendNewsItem>> done) {
  Call<std::vector<BackendNewsItem>>("GET", "/v1/news?count=" + std::to_string(count), nullptr, std::move(done),
                                     [](const json& a) {
                                       std::vector<BackendNewsItem> items;
                                       // The texts are given in the field order of
                                       // BackendNewsItem, so the two must change together. A
                                       // missing text is empty, but a missing news array is an
                                       // error.
                                       for (const auto& n : a.at("news"))
                                         items.push_back({Text(n, "NewsId"), Text(n, "Title"), Text(n, "Timestamp"),
                                                          Text(n, "Body")});
                                       return items;
                                     });
}

void HttpBackendClient::WritePlayerEvent(const std::string& name, const std::map<std::string, float>& body,
                                         BackendDone<NoValue> done) {
  const json b{{"name", name}, {"body", body}};
  Call<NoValue>("POST", "/v1/me/events", &b, std::move(done), Nothing);
}

void HttpBackendClient::EnterTournament(const std::string& eventId, BackendDone<int32_t> done) {
  // An empty object instead of a null body makes Send add the JSON content type and a body of {}.
  const json body = json::object();
  Call<int32_t>("POST", "/v1/me/tournaments/" + UrlEncode(eventId), &body, std::move(done),
                [](const json& a) { return a.at("memberCount").get<int32_t>(); });
}

// Reads the same memberCount as EnterTournament but with a GET on the route without /me, so asking
// for the number does not go through the entering call.
void HttpBackendClient::GetTournamentMembers(const std::string& eventId, BackendDone<int32_t> done) {
  Call<int32_t>("GET", "/v1/tournaments/" + UrlEncode(eventId), nullptr, std::move(done),
                [](const json& a) { return a.at("memberCount").get<int32_t>(); });
}

// Without a version the parameter is left out and the service picks the board. For "wins", version
// 3, start 0 and count 10, the path ends in "wins?start=0&count=10&version=3".
void HttpBackendClient::GetLeaderboard(const std::string& name, std::optional<int32_t> version, int start, int count,
                                       BackendDone<BackendLeaderboard> done) {
  std::string path = "/v1/leaderboards/" + UrlEncode(name) + "?start=" + std::to_string(start) +
                     "&count=" + std::to_string(count);
  if (version) path += "&version=" + std::to_string(*version);
  Call<BackendLeaderboard>("GET", path, nullptr, std::move(done), BoardFrom);
}

// Takes no start, since the service centres the rows on the ticket's player. The answer has the
// same shape as GetLeaderboard's, so both share BoardFrom.
void HttpBackendClient::GetLeaderboardAroundMe(const std::string& name, std::optional<int32_t> version, int count,
                                               BackendDone<BackendLeaderboard> done) {
  std::string path = "/v1/leaderboards/" + UrlEncode(name) + "/around-me?count=" + std::to_string(count);
  if (version) path += "&version=" + std::to_string(*version);
  Call<BackendLeaderboard>("GET", path, nullptr, std::move(done), BoardFrom);
}

void HttpBackendClient::GetFriends(BackendDone<std::vector<BackendFriend>> done) {
  Call<std::vector<BackendFriend>>("GET", "/v1/me/friends", nullptr, std::move(done), [](const json& a) {
    std::vector<BackendFriend> list;
    for (const auto& f : a.at("friends")) {
      BackendFriend fr;
      fr.playerId = f.at("playerId").get<std::string>();
      fr.displayName = Text(f, "displayName");
      fr.avatarUrl = Text(f, "avatarUrl");
      fr.country = Text(f, "country");
      fr.lastLogin = Text(f, "lastLogin");
      // Level is checked before it is read, so a null or missing one keeps the default and the
      // friend stays in the list. Tags are stricter: one that is not a string fails the whole
      // answer.
      if (auto it = f.find("level"); it != f.end() && it->is_number_integer()) fr.level = it->get<int32_t>();
      if (auto it = f.find("tags"); it != f.end())
        for (const auto& t : *it) fr.tags.push_back(t.get<std::string>());
      list.push_back(std::move(fr));
    }
    return list;
  });
}

// The other player's id travels in the path, encoded so that it stays one segment; the body is an
// empty object.
void HttpBackendClient::RequestFriend(const std::string& playerId, BackendDone<NoValue> done) {
  const json body = json::object();
  Call<NoValue>("POST", "/v1/me/friends/" + UrlEncode(playerId) + "/request", &body, std::move(done), Nothing);
}

void HttpBackendClient::AcceptFriend(const std::string& playerId, BackendDone<NoValue> done) {
  const json body = json::object();
  Call<NoValue>("POST", "/v1/me/friends/" + UrlEncode(playerId) + "/accept", &body, std::move(done), Nothing);
}

// The token here is the device's push token, sent in the body; the session ticket goes separately
// in the header.
void HttpBackendClient::RegisterPush(const std::string& platform, const std::string& token, BackendDone<NoValue> done) {
  const json body{{"platform", platform}, {"token", token}};
  Call<NoValue>("POST", "/v1/me/push", &body, std::move(done), Nothing);
}

void HttpBackendClient::SendLetsPlay(BackendDone<NoValue> done) {
  const json body = json::object();
  Call<NoValue>("POST", "/v1/me/push/lets-play", &body, std::move(done), Nothing);
}

}  // namespace orv
