/*
 * Answers the identity provider's HTTP requests. handle runs on the network thread: it limits
 * sign-ins and sign-ups per address, then posts a job to the pool, where route picks the action
 * and uses the store handed to that job. Failures below route are thrown as ApiError and become
 * responses in the job. signIn issues a token and stores only its hash; later requests bring the
 * token back, and requireToken hashes it again to find the user.
 */
#include "social/SocialService.h"

#include <chrono>

#include <spdlog/spdlog.h>

#include "backend/Fields.h"
#include "social/Picture.h"

namespace orv::server::social {
namespace {

using nlohmann::json;

std::string newUserId() { return randomToken().substr(0, 16); }

// Empty when the header is absent or does not start with exactly "Bearer "; callers treat empty as
// no token.
std::string bearer(const Request& req) {
  constexpr std::string_view prefix = "Bearer ";
  if (req.authorization.rfind(prefix, 0) != 0) return {};
  return req.authorization.substr(prefix.size());
}

// A hash to check against when the name is unknown, so an unknown name and a wrong password
// take the same time.
const std::string& decoyHash(int iterations) {
  // Computed once, with the iterations of the first call; later calls get the same hash whatever
  // they pass.
  static const std::string h = hashPassword("decoy", iterations);
  return h;
}

// Sign-in and sign-up both read the name through here, so a name that can be registered can also
// be looked up.
std::string checkedName(const json& body) {
  const auto name = fields::text(body, "name", 1, 200);
  std::size_t len = 0;
  if (!fields::utf8Length(name, len) || len < 3 || len > 25)
    throw ApiError(400, "invalid_name", "a name has 3 to 25 characters and no control characters", "name");
  return name;
}

}  // namespace

SocialService::SocialService(SocialConfig config, Clock clock, WorkerPool<SocialStore>& pool)
    : config_(std::move(config)), clock_(clock), limiter_(config_.signinRatePerSecond, config_.signinBurst), pool_(pool) {}

void SocialService::handle(Request req, Responder respond) {
  if (req.method == "POST" && (req.path == "/social/v1/signin" || req.path == "/social/v1/signup")) {
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    // The limit comes before the pool, so a refused attempt costs no password hashing. It runs on
    // the steady clock, which wall clock changes don't disturb; token times use clock_.
    if (!limiter_.allow(req.remoteAddress, now)) {
      respond(errorResponse(429, "rate_limited", "too many sign-ins from this address; try again shortly"));
      return;
    }
  }
  const std::int64_t now = clock_.now();
  // The job holds this, so the service must outlive the jobs it has posted. The time is taken
  // before queueing, so waiting in the pool does not shift expiry checks.
  auto job = [this, req = std::move(req), respond, now](SocialStore& store) {
    Response res;
    try {
      res = route(req, store, now);
    } catch (const ApiError& e) {
      // An ApiError keeps its own status and code; other exceptions are logged, and the client
      // gets a 503 without their text.
      res = errorResponse(e.status, e.code, e.what(), e.field);
    } catch (const std::exception& e) {
      spdlog::error("social {} {}: {}", req.method, req.path, e.what());
      res = errorResponse(503, "unavailable", "the identity provider failed to answer; try again");
    }
    respond(std::move(res));
  };
  // respond was copied into the job, not moved, so it can still answer when the pool refuses.
  if (!pool_.post(std::move(job))) respond(errorResponse(503, "busy", "the identity provider is busy; try again"));
}

Response SocialService::route(const Request& req, SocialStore& store, std::int64_t now) {
  const auto& p = req.path;
  const bool get = req.method == "GET", post = req.method == "POST";
  if (p == "/social/v1/signin" && post) return signIn(req, store, now, false);
  if (p == "/social/v1/signup" && post) return signIn(req, store, now, true);
  if (p == "/social/v1/signout" && post) {
    const auto token = bearer(req);
    // Deleting the row is the check itself: a second sign-out with the same token finds nothing
    // and gets 401.
    if (token.empty() || !store.revokeToken(sha256Hex(token)))
      throw ApiError(401, "invalid_token", "the access token is not valid");
    return Response::json(200, {{"signedOut", true}});
  }
  if (p == "/social/v1/me" && get) return Response::json(200, userJson(req, requireToken(req, store, now)));
  if (p == "/social/v1/me/picture" && get) {
    const auto u = requireToken(req, store, now);
    return Response::json(200, {{"data", {{"url", pictureUrl(req, u)}, {"width", 128}, {"height", 128}}}});
  }
  if (p == "/social/v1/me/friends" && get) {
    const auto u = requireToken(req, store, now);
    json list = json::array();
    for (const auto& f : store.friendsWhoPlay(u.id)) list.push_back(userJson(req, f));
    return Response::json(200, {{"data", list}});
  }
  constexpr std::string_view pictures = "/social/pictures/";
  // The size test demands at least one character of id: "/social/pictures/ab12.png" has 25, and 25
  // - 17 - 4 leaves the 4 of "ab12".
  if (get && p.rfind(pictures, 0) == 0 && p.size() > pictures.size() + 4 && p.ends_with(".png")) {
    const auto id = p.substr(pictures.size(), p.size() - pictures.size() - 4);
    if (!fields::isName(id, 64) || !store.userExists(id)) throw ApiError(404, "not_found", "no such picture");
    Response r;
    r.contentType = "image/png";
    r.body = profilePicturePng(id);
    return r;
  }
  throw ApiError(404, "not_found", "no such address: " + p);
}

Response SocialService::signIn(const Request& req, SocialStore& store, std::int64_t now, bool signUp) {
  const json body = fields::parseObject(req.body);
  const auto name = checkedName(body);
  const auto password = fields::text(body, "password", 1, 128);
  std::optional<SocialUser> user;
  if (signUp) {
    if (!config_.signupOpen) throw ApiError(403, "signup_closed", "this provider takes no sign-ups; ask an operator");
    if (password.size() < 6) throw ApiError(400, "weak_password", "a password has at least 6 characters", "password");
    SocialUser fresh{newUserId(), name, "", now, std::nullopt};
    // The slow hash is computed before addUser opens its transaction, so the database is not held
    // up by it.
    if (store.addUser(fresh, hashPassword(password, config_.passwordIterations), {}, now) == AddStatus::NameTaken)
      throw ApiError(409, "name_taken", "the name " + name + " is taken", "name");
    user = fresh;
  } else {
    std::string stored;
    user = store.userByName(name, &stored);
    // Verification runs even without a user, to spend the same time. Both results are tested
    // below, since the decoy's own password would verify with no user behind it.
    const bool ok = verifyPassword(password, user ? stored : decoyHash(config_.passwordIterations));
    if (!user || !ok) throw ApiError(401, "bad_credentials", "the name or the password is wrong");
  }
  const auto token = randomToken();
  const auto expires = now + config_.tokenLifetimeSeconds;
  // This also sets the last sign-in time, so a user who has just signed up already counts as one
  // who plays.
  store.signIn(user->id, sha256Hex(token), expires, now);
  spdlog::info("social: {} signed {} as {}", user->name, signUp ? "up" : "in", user->id);
  json out = userJson(req, *user);
  out["accessToken"] = token;
  out["expiresAt"] = isoTime(expires);
  return Response::json(200, out);
}

SocialUser SocialService::requireToken(const Request& req, SocialStore& store, std::int64_t now) {
  const auto token = bearer(req);
  // Tokens issued here have 64 digits; overlong input is turned away before hashing.
  if (token.empty() || token.size() > 256) throw ApiError(401, "invalid_token", "an Authorization: Bearer access token is required");
  auto u = store.userByToken(sha256Hex(token), now);
  if (!u) throw ApiError(401, "invalid_token", "the access token is not valid or has expired");
  return *u;
}

std::string SocialService::pictureUrl(const Request& req, const SocialUser& u) const {
  // A stored address wins; otherwise the address built below must match the picture path that
  // route parses.
  if (!u.pictureUrl.empty()) return u.pictureUrl;
  const auto base = config_.publicUrl.empty() ? "http://" + req.host : config_.publicUrl;
  return base + "/social/pictures/" + u.id + ".png";
}

json SocialService::userJson(const Request& req, const SocialUser& u) const {
  return {{"id", u.id}, {"name", u.name}, {"pictureUrl", pictureUrl(req, u)}};
}

}  // namespace orv::server::social
