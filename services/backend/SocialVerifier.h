#pragma once
// How the backend learns who holds a social access token: it asks the identity provider at its
// configured address (GET BASE/v1/me with the token), so a real provider can replace the
// built-in one. Blocking, with a time limit: call it on a worker thread.
#include <chrono>
#include <string>

namespace orv::server {

struct SocialIdentity {
  std::string id, name, pictureUrl;
};

enum class SocialCheck { Valid, Invalid, Unavailable };

// baseUrl: "http://HOST:PORT" with an optional path, e.g. "http://127.0.0.1:8080/social".
SocialCheck verifySocialToken(const std::string& baseUrl, const std::string& token, SocialIdentity& out,
                              std::chrono::milliseconds timeout = std::chrono::seconds(5));

}  // namespace orv::server
