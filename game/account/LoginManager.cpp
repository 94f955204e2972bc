/*
 * Signs the player in as a guest or through the social service, links the two, and looks after the
 * name, avatar, country and push registration that go with the account. A login sends its request
 * through service_, and the answer updates SocialParameters and the flags in PersistentManager and
 * is reported through loginCallBack. Lambdas that need the manager look up Instance() instead of
 * capturing this, so an answer that arrives after ResetInstance reaches the new instance and not a
 * freed one. BackendId has to be set before AfterLogin, since push registration does nothing
 * without it.
 */
#include "game/account/LoginManager.h"

#include <random>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/platform/Log.h"
#include "game/platform/Social.h"

namespace orv {

using K = PersistentConstants;

namespace {
// A function-local static is built on first use, so Instance() works even when called from another
// file's static initialiser.
std::unique_ptr<LoginManager>& Slot() {
  static std::unique_ptr<LoginManager> instance;
  return instance;
}
// Where the id of this device's guest account is kept once made.
constexpr const char* DEVICE_ID_KEY = "com.vantorel.deviceid";
constexpr const char* BUILT_IN_AVATAR = "UI/Avatar/avatar-";
}  // namespace

const char* ToString(LoginType type) {
  switch (type) {
    case LoginType::Guest: return "Guest";
    case LoginType::Socialnet: return "Socialnet";
    default: return "None";
  }
}

void SocialParameters::Reset() {
  PlayerName.clear();
  ProfileImage = SocialnetProfileImage = OpponentProfileImage = Picture{};
  SocialnetId.clear();
  loginType = LoginType::None;
  BackendId.clear();
  AvatarUrl.clear();
  Location = "unknown";
}

BackendError UnreachableError() {
  BackendError e;
  e.isNetworkError = true;
  e.message = "no backend service";
  return e;
}

LoginManager& LoginManager::Instance() {
  auto& slot = Slot();
  // The constructor is private, so make_unique could not reach it; this member function can.
  if (!slot) slot.reset(new LoginManager());
  return *slot;
}

void LoginManager::ResetInstance() { Slot().reset(); }

// Callers test the result before use. The text in what only names the request in the log line.
IBackendService* LoginManager::Door(const char* what) {
  if (!service_) Log().Error(std::string(what) + ": " + UnreachableError().Report());
  return service_;
}

// The flag is the key's presence, not its value: logging out has to remove the key, as storing 0
// would still count as logged in.
bool LoginManager::IsSocialnetLoggedIn() const { return PersistentManager::HasKey(K::PlayViaSocialnet); }
bool LoginManager::IsPlayAsGuest() const { return PersistentManager::HasKey(K::PlayAsGuest); }

// "ABCDEF0123456789" gives "Guest" + "ABC" + "678": the second part starts four from the end and
// takes three, so the last character is left out. An id shorter than four characters adds only its
// first part, and an empty one gives plain "Guest".
std::string LoginManager::GuestName(const std::string& id) {
  std::string name = "Guest" + id.substr(0, 3);
  if (id.size() >= 4) name += id.substr(id.size() - 4, 3);
  return name;
}

std::string LoginManager::DeviceId() {
  std::string id = PersistentManager::GetString(DEVICE_ID_KEY);
  if (!id.empty()) return id;
  std::random_device rd;
  static constexpr char HEX[] = "0123456789abcdef";
  // 32 hex digits of four bits each make a 128-bit id.
  for (int i = 0; i < 32; ++i) id += HEX[rd() % 16];
  // Stored before it is handed out: an id that was lost would make the next start log in as a
  // different device.
  PersistentManager::SaveString(DEVICE_ID_KEY, id);
  PersistentManager::Save();
  return id;
}

void LoginManager::AddErrorListener(ErrorListener* listener) {
  // A listener is kept once however often it is added, so one connection error calls it once and
  // one removal is enough.
  for (auto* l : errorListeners)
    if (l == listener) return;
  errorListeners.push_back(listener);
}

void LoginManager::RemoveErrorListener(ErrorListener* listener) { std::erase(errorListeners, listener); }

// --- Login -----------------------------------------------------------------------------------

void LoginManager::LoginViaGuest() {
  auto* s = Door("Guest login");
  if (!s) {
    ReportLogin(LoginType::Guest, LoginStatus::Failed, ServerError::UnableToConnectServer);
    return;
  }
  s->DeviceLogin(DeviceId(), "orvanel", true, [](const BackendResult<BackendLogin>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      Log().Error("Guest login failed: " + r.error->Report());
      self.ReportLogin(LoginType::Guest, LoginStatus::Failed, ServerError::UnableToConnectServer);
      return;
    }
    // The id and name are set before the report, so login listeners can already read them. The
    // PlayAsGuest flag is written after it, so on a first guest login a listener asking
    // IsPlayAsGuest still gets false.
    SocialParameters::BackendId = r.value.playerId;
    SocialParameters::PlayerName = GuestName(r.value.playerId);
    self.ReportLogin(LoginType::Guest, LoginStatus::Succeed, ServerError::None);
    PersistentManager::SetInt(K::PlayAsGuest, 1);
    PersistentManager::Save();
    self.AfterLogin();
  });
}

void LoginManager::SetSocialnetCredentials(std::string name, std::string password) {
  socialName_ = std::move(name);
  socialPassword_ = std::move(password);
}

void LoginManager::LoginViaSocialnet() {
  // Each new attempt may try linking once; OnSocialLoginFailed sets this when it uses that try up.
  triedLink = false;
  ISocialService* social = Social();
  if (!social || !service_) {
    Log().Error("Social login: no social-login service");
    ReportLogin(LoginType::Guest, LoginStatus::Failed, ServerError::UnableToConnectServer);
    return;
  }
  // Credentials just typed for another user replace the kept sign-in.
  if (social->HasUser() && !socialName_.empty() && social->User().name != socialName_) social->SignOut();
  if (social->HasUser()) {
    // A device that has played as guest asks without creating an account. If none exists for this
    // social user, the ACCOUNT_NOT_FOUND answer leads to linking, which keeps the guest's account
    // instead of starting an empty one.
    SocialBackendLogin(!IsPlayAsGuest());
    return;
  }
  social->SignIn(socialName_, socialPassword_, [](const std::string& error) {
    auto& self = Instance();
    ISocialService* s = Social();
    // The social service is fetched again because the answer may come later. A sign-in without an
    // access token counts as failed even when no error was given, since the backend login is made
    // with that token.
    if (!error.empty() || !s || s->User().accessToken.empty()) {
      Log().Error("Social login: " + (error.empty() ? std::string("no access token") : error));
      self.ReportLogin(LoginType::Guest, LoginStatus::Failed, ServerError::UnableToConnectServer);
      return;
    }
    self.SocialBackendLogin(!self.IsPlayAsGuest());
  });
}

// Needs service_ to be set; LoginViaSocialnet turns back before this point when it is null.
void LoginManager::SocialBackendLogin(bool create) {
  const std::string token = Social() ? Social()->User().accessToken : "";
  service_->SocialLogin(token, create, [](const BackendResult<BackendLogin>& r) {
    auto& self = Instance();
    if (!r.ok()) {
      self.OnSocialLoginFailed(*r.error);
      return;
    }
    PersistentManager::SetInt(K::PlayViaSocialnet, 1);
    PersistentManager::Save();
    SocialParameters::BackendId = r.value.playerId;
    self.ReportLogin(LoginType::Socialnet, LoginStatus::Succeed, ServerError::None);
    self.AfterLogin();
  });
}

void LoginManager::OnSocialLoginFailed(const BackendError& error) {
  Log().Error("Social login failed: " + error.Report());
  // A kept sign-in whose token the service no longer accepts is dropped: the next try signs in.
  if (error.code == "invalid_social_token")
    if (ISocialService* social = Social()) social->SignOut();
  // A failed link comes back into this method, and triedLink stops it from linking again and
  // looping.
  if (error.errorCode == ACCOUNT_NOT_FOUND && IsPlayAsGuest() && !triedLink) {
    triedLink = true;
    LinkSocialnetAccount();
  }
  ReportLogin(LoginType::Socialnet, LoginStatus::Failed, ServerError::UnableToConnectServer);
}

void LoginManager::LinkSocialnetAccount() {
  ISocialService* social = Social();
  // Without a token there is nothing to link with, so the login is repeated with create set.
  if (!social || social->User().accessToken.empty()) {
    SocialBackendLogin(true);
    return;
  }
  // Set before the request goes out, so it already holds if the answer comes at once, and cleared
  // first thing in the answer, so listeners of the final report see the link as finished.
  linkInFlight = true;
  service_->LinkSocial(social->User().accessToken, [](const BackendResult<NoValue>& r) {
    auto& self = Instance();
    self.linkInFlight = false;
    if (!r.ok()) {
      self.OnSocialLoginFailed(*r.error);
      return;
    }
    // BackendId is left as it is: the player stays on the guest account, which now also has the
    // social sign-in.
    PersistentManager::SetInt(K::PlayViaSocialnet, 1);
    PersistentManager::Save();
    self.ReportLogin(LoginType::Socialnet, LoginStatus::Succeed, ServerError::None);
  });
}

void LoginManager::LogoutSocialnet(std::function<void(bool)> done) {
  if (!IsSocialnetLoggedIn()) {
    if (done) done(false);
    return;
  }
  if (ISocialService* social = Social()) social->SignOut();
  // BackendId survives the logout, so the guest name is derived from the same account.
  SocialParameters::PlayerName = GuestName(SocialParameters::BackendId);
  SocialParameters::loginType = LoginType::Guest;
  // With a stored avatar id of "3" this is "UI/Avatar/avatar-3"; with none stored it ends in
  // "default".
  SocialParameters::AvatarUrl =
      BUILT_IN_AVATAR + PersistentManager::GetString(K::CurrentAvatarId, "default");
  SocialParameters::ProfileImage = Picture{0, 0, {}, SocialParameters::AvatarUrl};
  PersistentManager::RemoveKey(K::PlayViaSocialnet);
  if (done) done(true);
}

void LoginManager::FetchSocialnetDetails() {
  ISocialService* social = Social();
  if (!social || !social->HasUser()) {
    ReportLogin(LoginType::Guest, LoginStatus::Failed, ServerError::UnableToConnectServer);
    return;
  }
  // A copy, so a name listener that signs the user out cannot change the picture address read
  // below.
  const SocialUser user = social->User();
  FetchSocialnetName.Raise(user.name, user.id);
  if (user.pictureUrl.empty()) {
    ReportLogin(LoginType::Guest, LoginStatus::Failed, ServerError::UnableToConnectServer);
    return;
  }
  FetchSocialnetProfilePicCallback.Raise(user.pictureUrl);
}

void LoginManager::AfterLogin() {
  FetchPlayerCountry();
  RegisterForPush();
}

void LoginManager::UpdateName(const std::string& name, bool manual,
                              std::function<void(bool, const std::string&)> done) {
  auto* s = Door("UpdateName");
  if (!s) {
    if (done) done(false, UnreachableError().message);
    return;
  }
  s->UpdateProfile(name, std::nullopt, [name, manual, done](const BackendResult<NoValue>& r) {
    if (!r.ok()) {
      Log().Error("UpdateName failed: " + r.error->Report());
      if (done) done(false, r.error->message);
      return;
    }
    // Only a name the player typed is kept, and only once the backend has taken it. GetUserData
    // later puts the kept name back into PlayerName.
    if (manual) {
      PersistentManager::SaveString(K::ManualUserName, name);
      SocialParameters::PlayerName = PersistentManager::GetString(K::ManualUserName);
      Instance().UpdatePlayerDataString({{K::Username, name}});
    }
    if (done) done(true, "");
  });
}

void LoginManager::UpdatePlayerProfile(const std::string& name, const std::string& avatarUrl) {
  // Name and avatar travel in two requests, each leaving the other field unset, so one can fail
  // while the other is taken.
  UpdateName(name, false);
  if (auto* s = Door("UpdatePlayerProfile")) {
    s->UpdateProfile(std::nullopt, avatarUrl, [](const BackendResult<NoValue>& r) {
      if (!r.ok()) Log().Error("Avatar update failed: " + r.error->Report());
    });
  }
}

void LoginManager::FetchPlayerCountry() {
  // Reset first, so a failed request does not leave the country of an earlier account in place.
  SocialParameters::Location = "unknown";
  auto* s = Door("FetchPlayerCountry");
  if (!s) return;
  s->GetProfile([](const BackendResult<BackendProfile>& r) {
    if (!r.ok()) {
      Log().Error("FetchPlayerCountry failed: " + r.error->Report());
      return;
    }
    if (!r.value.locations.empty()) SocialParameters::Location = r.value.locations.back();
  });
}

void LoginManager::RegisterForPush() {
  LoadFriends({});
  // A missing push token is normal here, so this returns without logging an error.
  if (pushToken.empty() || SocialParameters::BackendId.empty() || !service_) return;
  service_->RegisterPush("android", pushToken, [](const BackendResult<NoValue>& r) {
    if (!r.ok()) {
      Log().Error("Backend: api error: " + r.error->Report());
      return;
    }
    Log().Info("Push notifications registered successfully");
    // Read again, as the host may have removed the service while the registration was out.
    if (auto* s = Instance().Service()) {
      s->SendLetsPlay([](const BackendResult<NoValue>& sent) {
        if (!sent.ok()) Log().Error("Backend: api error: " + sent.error->Report());
      });
    }
  });
}

}  // namespace orv
