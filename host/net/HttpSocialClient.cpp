/*
 * Signs a user in and out over HTTP and holds the result both in user_ and in the settings store.
 * The constructor fills user_ from the store; after that, a successful SignIn and SignOut change
 * user_ first and then call Keep, which writes whatever user_ holds. An answer reaches the client
 * through self_, which the destructor clears.
 */
#include "host/net/HttpSocialClient.h"

#include <nlohmann/json.hpp>

#include "game/platform/SettingsStore.h"

namespace orv {

using nlohmann::json;

namespace {
// The identity provider's requests: the one place that knows their addresses and fields.
constexpr const char* SIGN_IN_PATH = "/social/v1/signin";
constexpr const char* SIGN_OUT_PATH = "/social/v1/signout";
// The settings key of the signed-in user, as the service's own session would be kept on a device.
constexpr const char* SESSION_KEY = "com.vantorel.socialnet_session";

// The service's error text for a refused request, else its status.
std::string Refusal(const HttpResponse& r, const json& doc) {
  // With {"error":{"message":"wrong password"}} the result is "sign-in refused: wrong password". A
  // body that is not JSON arrives as a discarded value, is no object, and so falls through to the
  // status text, for example "(HTTP 403)".
  if (doc.is_object() && doc.contains("error") && doc["error"].is_object()) {
    const json& e = doc["error"];
    if (e.contains("message") && e["message"].is_string()) return "sign-in refused: " + e["message"].get<std::string>();
  }
  return "sign-in refused (HTTP " + std::to_string(r.responseCode) + ")";
}
}  // namespace

HttpSocialClient::HttpSocialClient(CurlHttpClient& http, std::string baseUrl)
    : http_(http), base_(std::move(baseUrl)), self_(std::make_shared<HttpSocialClient*>(this)) {
  while (!base_.empty() && base_.back() == '/') base_.pop_back();
  const ISettingsStore* store = SettingsStore();
  const auto kept = store ? store->GetString(SESSION_KEY) : std::nullopt;
  if (!kept) return;
  // With exceptions switched off, damaged text gives a discarded value instead of a throw, and the
  // client simply starts signed out.
  const json doc = json::parse(*kept, nullptr, false);
  if (!doc.is_object() || !doc.contains("accessToken") || !doc["accessToken"].is_string()) return;
  user_.accessToken = doc["accessToken"].get<std::string>();
  user_.name = doc.value("name", "");
  user_.id = doc.value("id", "");
  user_.pictureUrl = doc.value("pictureUrl", "");
}

// An empty token means no user, so the key is deleted rather than stored blank. Callers must set
// user_ before calling this.
void HttpSocialClient::Keep() const {
  ISettingsStore* store = SettingsStore();
  if (!store) return;
  if (user_.accessToken.empty()) {
    store->DeleteKey(SESSION_KEY);
  } else {
    const json doc{{"accessToken", user_.accessToken}, {"name", user_.name}, {"id", user_.id}, {"pictureUrl", user_.pictureUrl}};
    // Invalid UTF-8 is replaced, where the default handler would make dump throw.
    store->SetString(SESSION_KEY, doc.dump(-1, ' ', false, json::error_handler_t::replace));
  }
  store->Save();
}

// Answers still under way then find an expired or null pointer and return without touching the
// client.
HttpSocialClient::~HttpSocialClient() { *self_ = nullptr; }

// done gets an empty text on success and the reason otherwise. It is not called at all if the
// client is gone by then.
void HttpSocialClient::SignIn(const std::string& name, const std::string& password,
                              std::function<void(const std::string&)> done) {
  HttpRequest req;
  req.method = "POST";
  req.url = base_ + SIGN_IN_PATH;
  req.headers = {"Content-Type: application/json", "Accept: application/json"};
  req.body = json{{"name", name}, {"password", password}}.dump(-1, ' ', false, json::error_handler_t::replace);
  std::weak_ptr<HttpSocialClient*> alive = self_;
  http_.Request(std::move(req), [alive, done](const HttpResponse& r) {
    auto self = alive.lock();
    if (!self || !*self) return;
    std::string error;
    if (r.isNetworkError) {
      error = r.error;
    } else {
      const json doc = json::parse(r.text, nullptr, false);
      if (r.isHttpError || !doc.is_object()) {
        error = Refusal(r, doc);
      } else {
        try {
          SocialUser u;
          // The user is built in a local first, so a missing token or a field of the wrong type
          // throws before user_ changes, and an earlier sign-in stays as it was.
          u.accessToken = doc.at("accessToken").get<std::string>();
          u.name = doc.value("name", "");
          u.id = doc.value("id", "");
          u.pictureUrl = doc.value("pictureUrl", "");
          (*self)->user_ = std::move(u);
          (*self)->Keep();
        } catch (const json::exception& e) {
          error = std::string("unreadable sign-in answer: ") + e.what();
        }
      }
    }
    // Runs after user_ and the store are updated, so done can already read the new user.
    if (done) done(error);
  });
}

// The header must be built before user_ is cleared, since it needs the token. The local sign-out
// does not wait for the server, and its answer is ignored.
void HttpSocialClient::SignOut() {
  if (!HasUser()) return;
  HttpRequest req;
  req.method = "POST";
  req.url = base_ + SIGN_OUT_PATH;
  req.headers = {"Authorization: Bearer " + user_.accessToken};
  http_.Request(std::move(req), [](const HttpResponse&) {});
  user_ = SocialUser{};
  Keep();
}

}  // namespace orv
