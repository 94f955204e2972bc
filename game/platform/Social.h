#pragma once
#include <functional>
#include <string>

namespace orv {

// The player at the social-login service.
struct SocialUser {
  std::string accessToken;  // handed to the backend's social login
  std::string name, id;
  std::string pictureUrl;   // a square picture of the player
};

// The social-login and social-graph service. Completions run on the main loop, never inside the
// call. A sign-in needs the player's name and password at the service, which the game asks for.
class ISocialService {
 public:
  virtual ~ISocialService() = default;
  // Whether a user is signed in now.
  virtual bool HasUser() const = 0;
  // The signed-in user (empty fields while none is).
  virtual const SocialUser& User() const = 0;
  // Signs in; done(error) with an empty error on success.
  virtual void SignIn(const std::string& name, const std::string& password,
                      std::function<void(const std::string& error)> done) = 0;
  // Forgets the signed-in user (and tells the service).
  virtual void SignOut() = 0;
};

// Process-wide service installed by the host; nullptr (the default) means there is none.
void SetSocial(ISocialService* social);
ISocialService* Social();

}  // namespace orv
