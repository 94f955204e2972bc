#pragma once
#include <memory>
#include <string>

#include "game/platform/Social.h"
#include "host/net/CurlHttpClient.h"

namespace orv {

// The social-login service over HTTP: orvanel-server's identity provider, or another at the
// configured address that answers the same sign-in request. The signed-in user (with the access
// token) is kept in the settings store, so a later start stays signed in until SignOut.
class HttpSocialClient final : public ISocialService {
 public:
  HttpSocialClient(CurlHttpClient& http, std::string baseUrl);
  ~HttpSocialClient() override;
  bool HasUser() const override { return !user_.accessToken.empty(); }
  const SocialUser& User() const override { return user_; }
  void SignIn(const std::string& name, const std::string& password,
              std::function<void(const std::string& error)> done) override;
  void SignOut() override;

 private:
  CurlHttpClient& http_;
  std::string base_;
  void Keep() const;
  SocialUser user_;
  std::shared_ptr<HttpSocialClient*> self_;
};

}  // namespace orv
