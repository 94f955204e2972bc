#pragma once
// `social`, the small identity provider beside the game's services: sign-up and sign-in with a
// name and password answering an access token, the user's name, id and picture address, the
// friends of the user who play, and sign-out. Everything lives under /social/; the game backend
// reaches it only over HTTP at a configured address, so a real provider can take its place.
#include <cstdint>
#include <string>

#include "backend/Clock.h"
#include "backend/RateLimiter.h"
#include "http/HttpTypes.h"
#include "http/WorkerPool.h"
#include "social/Passwords.h"
#include "social/SocialStore.h"

namespace orv::server::social {

struct SocialConfig {
  bool signupOpen = true;
  std::string publicUrl;  // base of picture addresses (…/social is added); empty: from the Host header
  std::int64_t tokenLifetimeSeconds = 30 * 24 * 3600;
  double signinRatePerSecond = 5, signinBurst = 20;  // per client address; rate 0 turns it off
  int passwordIterations = kDefaultPasswordIterations;
};

class SocialService {
 public:
  SocialService(SocialConfig config, Clock clock, WorkerPool<SocialStore>& pool);
  // Paths that start with /social/; called on a network thread, answers from the pool.
  void handle(Request req, Responder respond);

 private:
  Response route(const Request& req, SocialStore& store, std::int64_t now);
  Response signIn(const Request& req, SocialStore& store, std::int64_t now, bool signUp);
  SocialUser requireToken(const Request& req, SocialStore& store, std::int64_t now);
  std::string pictureUrl(const Request& req, const SocialUser& u) const;
  nlohmann::json userJson(const Request& req, const SocialUser& u) const;

  SocialConfig config_;
  Clock clock_;
  RateLimiter limiter_;
  WorkerPool<SocialStore>& pool_;
};

}  // namespace orv::server::social
