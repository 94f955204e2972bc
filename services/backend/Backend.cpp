/*
 * Takes a request from the network thread to its answer. The constructor fills the route table;
 * handle then finds the route, checks the ticket and the login rate, and passes the work on.
 * Routes with an outside step go through the outbound pool first and reach the storage pool with
 * what that step prepared, while the rest go there directly. Queued jobs keep pointers into the
 * route table, so routes must not be added once requests are being handled. Each path through the
 * code ends in one call of the responder, and a full queue is answered with 503.
 */
#include "backend/Backend.h"

#include <chrono>

#include <spdlog/spdlog.h>

#include "backend/Fields.h"
#include "http/Timing.h"
#include "storage/Database.h"

namespace orv::server {
namespace {

// Splits a path after its first character, which is taken to be the slash: "/v1/ads/{}/show" gives
// v1, ads, {} and show, and "/" gives an empty list. Only one trailing slash is forgiven, so
// "/a//" still ends in an empty piece. Patterns and request paths both pass through here, which
// keeps them comparable.
std::vector<std::string> pieces(const std::string& path) {
  std::vector<std::string> out;
  std::size_t start = 1;
  while (start <= path.size()) {
    auto end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    out.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  if (!out.empty() && out.back().empty()) out.pop_back();  // a trailing slash
  return out;
}

// Compares piece by piece and collects what stands in the {} places. A failed match can leave some
// values in params, so they mean something only after a true result; the next attempt clears them.
bool matches(const Route& r, const std::vector<std::string>& got, std::vector<std::string>& params) {
  if (r.pattern.size() != got.size()) return false;
  params.clear();
  for (std::size_t i = 0; i < got.size(); ++i) {
    if (r.pattern[i] == "{}") {
      if (got[i].empty()) return false;
      params.push_back(got[i]);
    } else if (r.pattern[i] != got[i]) {
      return false;
    }
  }
  return true;
}

// The limiter needs elapsed time, and a steady clock does not jump when the system time is
// corrected.
double steadySeconds() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

nlohmann::json Call::body() const { return fields::parseObject(req.body); }

// The limiter reads the config member, not the moved-from parameter, so config must stay declared
// before loginLimiter in the struct.
Backend::Backend(BackendConfig cfg, Clock clk, TicketSigner sig, WorkerPool<Store>& workers)
    : config(std::move(cfg)),
      clock(clk),
      signer(std::move(sig)),
      loginLimiter(config.loginRatePerSecond, config.loginBurst),
      pool(workers),
      outbound(4, [] { return std::make_unique<NoState>(); }, 2000) {
  addAccountRoutes(*this);
  addEconomyRoutes(*this);
  addTitleRoutes(*this);
  addSocialRoutes(*this);
  addStoreRoutes(*this);
  addAdRoutes(*this);
  addAnalyticsRoutes(*this);
}

void Backend::add(std::string method, const std::string& path, bool auth, RouteFn fn, OutsideFn outside) {
  routes.push_back({std::move(method), pieces(path), auth, std::move(fn), std::move(outside)});
}

void Backend::handle(Request req, Responder respond) {
  if (req.path == "/health" && req.method == "GET") {
    respond(Response::json(200, {{"ok", true}}));
    return;
  }
  // Where requests spend their time (for load runs): loopback callers only; ?reset=1 starts over.
  if (req.path == "/debug/timing" && req.method == "GET" &&
      (req.remoteAddress.rfind("127.", 0) == 0 || req.remoteAddress == "::1")) {
    auto& t = Timing::server();
    respond(Response::json(200, t.summary()));
    // The reset comes after the summary is sent, so the caller still gets the figures collected up
    // to now.
    if (req.query.count("reset")) t.reset();
    return;
  }
  const auto got = pieces(req.path);
  std::vector<std::string> params;
  const Route* route = nullptr;
  bool pathKnown = false;
  for (const auto& r : routes) {
    if (!matches(r, got, params)) continue;
    // Remembers that the path exists under some method, which separates a 405 from a 404 when the
    // loop ends without a route.
    pathKnown = true;
    if (r.method == req.method) {
      route = &r;
      break;
    }
  }
  if (!route) {
    respond(pathKnown ? errorResponse(405, "method_not_allowed", req.method + " is not allowed on " + req.path)
                      : errorResponse(404, "not_found", "no such address: " + req.path));
    return;
  }
  // The time is read once and travels with the request, so the ticket check and the handler agree
  // on it even if the job waits in a queue across midnight or a week boundary.
  const std::int64_t now = clock.now();
  std::string player;
  if (route->auth) {
    constexpr std::string_view bearer = "Bearer ";
    // A prefix test: rfind starting at 0 can match only at the start. The scheme is compared
    // case-sensitively.
    if (req.authorization.rfind(bearer, 0) != 0) {
      respond(errorResponse(401, "unauthorized", "an Authorization: Bearer ticket is required"));
      return;
    }
    auto id = signer.verify(req.authorization.substr(bearer.size()), now);
    if (!id) {
      respond(errorResponse(401, "unauthorized", "the ticket is not valid or has expired"));
      return;
    }
    player = std::move(*id);
  }
  // The path test comes first, so requests outside /v1/auth/ do not use up an address's login
  // allowance.
  if (req.path.rfind("/v1/auth/", 0) == 0 && !loginLimiter.allow(req.remoteAddress, steadySeconds())) {
    respond(errorResponse(429, "rate_limited", "too many logins from this address; try again shortly"));
    return;
  }
  if (!route->outside) {
    runOnStorage(route, std::move(req), std::move(player), std::move(params), now, std::move(respond), {});
    return;
  }
  // The responder is copied into the step, not moved, because the 503 below still needs it if the
  // pool refuses the job. The step is mutable so that it can move its captures on to the storage
  // job.
  auto step = [this, route, req = std::move(req), player = std::move(player), params = std::move(params), now,
               respond](NoState&) mutable {
    nlohmann::json prepared;
    try {
      prepared = route->outside(req, *this);
    } catch (const ApiError& e) {
      // A failed outside step answers here, and no storage job is queued for it.
      respond(errorResponse(e.status, e.code, e.what(), e.field));
      return;
    } catch (const std::exception& e) {
      spdlog::error("{} {}: {}", req.method, req.path, e.what());
      respond(errorResponse(500, "internal", "the server failed to answer"));
      return;
    }
    runOnStorage(route, std::move(req), std::move(player), std::move(params), now, std::move(respond),
                 std::move(prepared));
  };
  if (!outbound.post(std::move(step))) respond(errorResponse(503, "busy", "the server is busy; try again"));
}

// Queues the handler on the storage pool and turns whatever it throws into a response, so an
// exception does not leave the client without an answer.
void Backend::runOnStorage(const Route* route, Request req, std::string player, std::vector<std::string> params,
                           std::int64_t now, Responder respond, nlohmann::json prepared) {
  auto job = [this, route, req = std::move(req), player = std::move(player), params = std::move(params), now, respond,
              prepared = std::move(prepared)](Store& store) mutable {
    const auto started = std::chrono::steady_clock::now();
    // Counted from the receipt of the request, so time spent in an outside step is included in the
    // queued figure.
    Timing::server().queued.add(started - req.receivedAt);
    Response res;
    try {
      // The request is passed by reference and stays in the job, since the log lines after the
      // handler still read it; the player, params and prepared value are moved out and must not be
      // used afterwards.
      Call call{req, store, *this, std::move(player), std::move(params), now, std::move(prepared)};
      res = route->fn(call);
    } catch (const ApiError& e) {
      res = errorResponse(e.status, e.code, e.what(), e.field);
    } catch (const DatabaseError& e) {
      // Storage failures get a 503 that invites a retry, other unexpected ones a 500. The details
      // go to the log, not to the client.
      spdlog::error("{} {}: database: {}", req.method, req.path, e.what());
      res = errorResponse(503, "storage_unavailable", "the server's storage failed; try again");
    } catch (const std::exception& e) {
      spdlog::error("{} {}: {}", req.method, req.path, e.what());
      res = errorResponse(500, "internal", "the server failed to answer");
    }
    Timing::server().working.add(std::chrono::steady_clock::now() - started);
    spdlog::debug("{} {} -> {}", req.method, req.path, res.status);
    respond(std::move(res));
  };
  if (!pool.post(std::move(job))) respond(errorResponse(503, "busy", "the server is busy; try again"));
}

}  // namespace orv::server
