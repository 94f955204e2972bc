#pragma once
// The game-backend API: routes each request, checks its ticket on the network thread (no
// database read), and runs the handler with a store on the worker pool.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "backend/Clock.h"
#include "backend/RateLimiter.h"
#include "backend/Tickets.h"
#include "http/HttpTypes.h"
#include "http/WorkerPool.h"
#include "storage/Store.h"

namespace orv::server {

struct BackendConfig {
  std::int64_t ticketLifetimeSeconds = 24 * 3600;
  std::string publicUrl;        // base of content download addresses; empty: from the Host header
  std::string defaultCountry;   // used when a login carries no X-Country header; empty: "unknown"
  double loginRatePerSecond = 20, loginBurst = 60;  // per client address; rate 0 turns it off
  std::string socialUrl;  // the identity provider's base address, e.g. http://127.0.0.1:8080/social
  std::int64_t startingCoins = 2500;  // "CH" a new account opens with (the game's starting wallet)
  // The store and advertising: the secret that signs receipts and ad tokens (empty: a random one
  // for this process), a rewarded advertisement's length and how many pay per player and day.
  std::string commerceSecretFile;
  std::int64_t adSeconds = 15, adsPerDay = 10;
};

struct Backend;

struct Call {
  const Request& req;
  Store& store;
  Backend& backend;
  std::string player;               // the ticket's player; empty on public routes
  std::vector<std::string> params;  // the path's {} pieces, in order
  std::int64_t now = 0;
  nlohmann::json prepared;          // what the route's outside step answered, if it has one
  nlohmann::json body() const;      // the body as a JSON object, or a 400
};

using RouteFn = std::function<Response(Call&)>;
// A step that waits on another service (the identity provider): it runs on the outbound threads,
// so a slow service never holds a storage worker. It may throw ApiError.
using OutsideFn = std::function<nlohmann::json(const Request&, const Backend&)>;

struct Route {
  std::string method;
  std::vector<std::string> pattern;  // path pieces; "{}" matches any one piece
  bool auth = true;
  RouteFn fn;
  OutsideFn outside;  // empty for most routes
};

struct NoState {};  // the outbound threads own nothing

struct Backend {
  Backend(BackendConfig config, Clock clock, TicketSigner signer, WorkerPool<Store>& pool);
  void handle(Request req, Responder respond);
  void add(std::string method, const std::string& path, bool auth, RouteFn fn, OutsideFn outside = {});
  // Finishes the outside steps in progress (their storage parts are then queued), then joins.
  void stop() { outbound.stop(); }

  BackendConfig config;
  Clock clock;
  TicketSigner signer;
  RateLimiter loginLimiter;
  WorkerPool<Store>& pool;
  WorkerPool<NoState> outbound;
  std::vector<Route> routes;

 private:
  void runOnStorage(const Route* route, Request req, std::string player, std::vector<std::string> params,
                    std::int64_t now, Responder respond, nlohmann::json prepared);
};

// Each file of routes adds its part of the API.
void addAccountRoutes(Backend& b);
void addEconomyRoutes(Backend& b);
void addTitleRoutes(Backend& b);
void addSocialRoutes(Backend& b);
void addStoreRoutes(Backend& b);
void addAdRoutes(Backend& b);
void addAnalyticsRoutes(Backend& b);

}  // namespace orv::server
