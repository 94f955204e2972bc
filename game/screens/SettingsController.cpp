/*
 * Signs the player in and out of the social account and keeps the state that the settings window
 * draws. A sign-in runs through callbacks: OnBtnSocial sets signingIn_ and starts the login,
 * OnLogin takes the result and sets awaitingDetails_, the name callback stores the name, and
 * OnPictureAddress ends the sequence by sending the profile and asking for the balance. The two
 * flags make the shared LoginManager callbacks pass over logins started elsewhere. The name has to
 * arrive before the picture address, which clears awaitingDetails_ and sends the stored name.
 */
#include "game/screens/SettingsController.h"

#include "game/account/LoginManager.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/account/VantorelRequest.h"
#include "game/economy/AchievementManager.h"

namespace orv {

using K = PersistentConstants;

SettingsController::SettingsController(SettingsHooks hooks) : hooks_(std::move(hooks)) {
  auto& lm = LoginManager::Instance();
  loginHandle_ = lm.loginCallBack.Subscribe([this](LoginType t, LoginStatus s, ServerError e) { OnLogin(t, s, e); });
  nameHandle_ = lm.FetchSocialnetName.Subscribe([this](const std::string& name, const std::string& id) {
    if (!awaitingDetails_) return;
    SocialParameters::PlayerName = name;
    SocialParameters::SocialnetId = id;
    Refresh();
  });
  picHandle_ = lm.FetchSocialnetProfilePicCallback.Subscribe([this](const std::string& url) { OnPictureAddress(url); });
  Refresh();
}

// Late answers test alive_, so it turns false first. The download and the three subscriptions
// capture this and are ended here; a pictureRequest_ of 0 means no download is running.
SettingsController::~SettingsController() {
  *alive_ = false;
  if (pictureRequest_ != 0)
    if (VantorelRequest* req = VantorelRequest::Current()) req->Stop(pictureRequest_);
  auto& lm = LoginManager::Instance();
  lm.loginCallBack.Unsubscribe(loginHandle_);
  lm.FetchSocialnetName.Unsubscribe(nameHandle_);
  lm.FetchSocialnetProfilePicCallback.Unsubscribe(picHandle_);
}

void SettingsController::Open() {
  view_.open = true;
  // Only the old failure message goes; Refresh keeps the Failed state until a sign-in begins or an
  // account is signed in.
  if (view_.social == SettingsView::Social::Failed) view_.status.clear();
  Refresh();
}

void SettingsController::OnBtnClose() { view_.open = false; }

// Connectivity is asked for on each call instead of being stored by Refresh, so the window and
// OnBtnSocial see its present state. Without a hook it counts as offline.
const SettingsView& SettingsController::View() {
  view_.online = hooks_.online && hooks_.online();
  return view_;
}

// The order decides: a running sign-in wins over a signed-in account, which wins over an earlier
// failure, and Guest is what remains. The status text is left alone, so callers set it themselves.
void SettingsController::Refresh() {
  auto& lm = LoginManager::Instance();
  if (signingIn_) {
    view_.social = SettingsView::Social::SigningIn;
  } else if (lm.IsSocialnetLoggedIn()) {
    view_.social = SettingsView::Social::SignedIn;
  } else if (view_.social != SettingsView::Social::Failed) {
    view_.social = SettingsView::Social::Guest;
  }
  const std::string& name = SocialParameters::PlayerName;
  if (lm.IsSocialnetLoggedIn())
    view_.account = "Signed in as " + name;
  else if (!name.empty())
    view_.account = "Playing as " + name + " (guest)";
  else
    view_.account = "Playing offline on this device";
  view_.socialButton = lm.IsSocialnetLoggedIn() ? "Sign out" : "Sign in";
}

void SettingsController::OnBtnSocial(const std::string& name, const std::string& password) {
  auto& lm = LoginManager::Instance();
  if (signingIn_) return;
  if (lm.IsSocialnetLoggedIn()) {
    std::weak_ptr<bool> alive = alive_;
    lm.LogoutSocialnet([this, alive](bool done) {
      // The weak pointer is tested before any member is touched; a logout that did not succeed
      // leaves the view as it was.
      if (auto a = alive.lock(); !a || !*a || !done) return;
      auto& l = LoginManager::Instance();
      view_.social = SettingsView::Social::Guest;
      view_.status = "Signed out";
      Refresh();
      if (!l.IsPlayAsGuest()) {
        // No guest account on this device to go on with: the start-up asks how to play.
        l.currentState = CurrentState::None;
        view_.open = false;
        if (hooks_.backToStartup) hooks_.backToStartup();
      }
    });
    return;
  }
  if (!View().online) {
    view_.social = SettingsView::Social::Failed;
    view_.status = "Signing in needs a connection to the server";
    return;
  }
  if (name.empty() || password.empty()) {
    view_.social = SettingsView::Social::Failed;
    view_.status = "Type the account's name and password";
    return;
  }
  // Raised before the login call, because OnLogin ignores results while it is false, even one that
  // arrives inside that call.
  signingIn_ = true;
  view_.status = "Signing in...";
  Refresh();
  lm.SetSocialnetCredentials(name, password);
  lm.LoginViaSocialnet();
}

void SettingsController::OnLogin(LoginType type, LoginStatus, ServerError error) {
  if (!signingIn_) return;  // only the sign-in started here is the menu's to answer
  auto& lm = LoginManager::Instance();
  // A social account without a backend account is being linked to the guest: its result follows.
  if (error != ServerError::None && type == LoginType::Socialnet && lm.linkInFlight) return;
  // The early return above leaves this flag set, so the linking result that follows is still
  // answered.
  signingIn_ = false;
  if (error != ServerError::None) {
    // Failed has to be set before Refresh, which would otherwise turn SigningIn into Guest.
    view_.social = SettingsView::Social::Failed;
    view_.status = "Sign-in failed: check the name and password, or the connection";
    Refresh();
    return;
  }
  SocialParameters::loginType = LoginType::Socialnet;
  awaitingDetails_ = true;
  view_.status.clear();
  Refresh();
  lm.FetchSocialnetDetails();
}

void SettingsController::OnPictureAddress(const std::string& url) {
  if (!awaitingDetails_) return;
  // Cleared at once, so a second picture address does not repeat the profile update and the
  // achievement report.
  awaitingDetails_ = false;
  auto& lm = LoginManager::Instance();
  SocialParameters::AvatarUrl = url;
  lm.UpdatePlayerProfile(SocialParameters::PlayerName, SocialParameters::AvatarUrl);
  lm.UpdatePlayerDataString({{"LoginType", ToString(LoginType::Socialnet)}});
  AchievementManager::Instance().ReportAchievementToGroupWithID(AchievementType::ConnectSocialnet);
  // The account may now be another one (a social account linked elsewhere): its statistics and
  // balance are read at once, not after the picture, whose download may never come back.
  lm.GetPlayerStatistics();
  lm.GetUserVirtualCurrency();
  VantorelRequest* req = VantorelRequest::Current();
  if (!req) return;  // the built-in avatar stays
  std::weak_ptr<bool> alive = alive_;
  // The id is kept so the destructor can stop the download, and goes back to 0 when the picture
  // arrives.
  pictureRequest_ = req->LoadTexture(url, [this, alive](const Picture& picture) {
    if (auto a = alive.lock(); !a || !*a) return;
    pictureRequest_ = 0;
    SocialParameters::ProfileImage = picture;
    SocialParameters::SocialnetProfileImage = picture;
    PersistentManager::SaveString(K::CurrentAvatarId, "0");
    PersistentManager::Save();
    Refresh();
  });
}

}  // namespace orv
