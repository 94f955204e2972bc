/*
 * Drives start-up from the splash to the loaded menus as a state machine whose position is
 * view_.step. Update moves the timed parts (splash, picture wait, synchronisation), while buttons
 * and LoginManager callbacks move the rest; the button handlers check the step before acting.
 * Online, control runs from Start through AfterSplash, OnAppStart, OnInternalDataLoaded,
 * Authorize, OnLoginComplete and InitConfiguration to FinishSync. InitOffline leaves out login and
 * synchronisation and works from the shipped tables and the cue file. LoginManager's currentState
 * records how far the account has got, so a retry can skip the login.
 */
#include "game/screens/Bootstrap.h"

#include <algorithm>
#include <charconv>
#include <memory>
#include <stdexcept>

#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/account/VantorelRequest.h"
#include "game/economy/AchievementManager.h"
#include "game/economy/CueStatsManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/economy/XPData.h"
#include "game/events/TipsAndQuotes.h"
#include "game/platform/Analytics.h"
#include "game/platform/Log.h"
#include "game/screens/ScreenTypes.h"

namespace orv {

using K = PersistentConstants;

namespace {
// The splash: the publisher's intro (a still here), then the maker's logo fades in, stays and
// fades out.
constexpr float INTRO_SECONDS = 2.0f;
constexpr float LOGO_FADE_IN = 1.5f, LOGO_HOLD = 4.5f, LOGO_FADE_OUT = 2.5f, LOGO_GROW = 7.5f;
// 2 + 1.5 + 4.5 + 2.5 = 10.5 seconds. The logo's growth ends at 9.5, while it is already fading
// out.
constexpr float SPLASH_SECONDS = INTRO_SECONDS + LOGO_FADE_IN + LOGO_HOLD + LOGO_FADE_OUT;
// How long the start-up waits for the social picture before going on with the built-in avatar.
constexpr float PICTURE_WAIT_SECONDS = 10.0f;
constexpr const char* BUILT_IN_AVATAR = "UI/Avatar/avatar-";

// OnInternalDataLoaded stops the start-up when one of the first three is missing or unreadable;
// the other three have defaults.
const std::vector<std::string> TITLE_KEYS = {K::Version, K::CueStickFileVersion, K::CrossRoomMatch,
                                             K::DisableAI, K::DisableAIOnLevel, K::DisableChorus};

// Accepts a text only when the whole of it is a number: "12" gives 12, while "12x", " 12" and an
// empty text give nullopt. Read as an int, "1.0" is refused too, because parsing stops at the
// point.
template <typename T>
std::optional<T> ParseNumber(const std::string& text) {
  T value{};
  const char* end = text.data() + text.size();
  auto [p, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || p != end) return std::nullopt;
  return value;
}

// An unreadable cue file reports -1, which is below a title version of 0 or more, so
// InitConfiguration then asks for a download.
float CueFileVersion() {
  try {
    return ParseCueCollections(GameConfig::Instance().GetCueDataFile(CheckCueCatalogue)).version;
  } catch (const std::exception& e) {
    Log().Error(std::string("Cue data file unreadable: ") + e.what());
    return -1.0f;
  }
}

std::string BuiltInAvatar() { return BUILT_IN_AVATAR + PersistentManager::GetString(K::CurrentAvatarId, "default"); }
}  // namespace

const char* ToString(BootStep step) {
  switch (step) {
    case BootStep::Splash: return "Splash";
    case BootStep::Agreement: return "Agreement";
    case BootStep::Connecting: return "Connecting";
    case BootStep::UpdateRequired: return "UpdateRequired";
    case BootStep::LoginScreen: return "LoginScreen";
    case BootStep::LoggingIn: return "LoggingIn";
    case BootStep::Syncing: return "Syncing";
    case BootStep::InternetUnavailable: return "InternetUnavailable";
    case BootStep::LoadingMenus: return "LoadingMenus";
    case BootStep::Done: return "Done";
  }
  // Reached only by a value that is none of the enumerators.
  return "?";
}

BootstrapController::~BootstrapController() {
  // LoginManager is shared and its callbacks capture this controller, so the subscriptions, the
  // error listener and the title-data listener must go before the object does.
  Unsubscribe();
  auto& lm = LoginManager::Instance();
  lm.RemoveErrorListener(this);
  lm.RemoveServerDataListner(K::Version);
  if (pictureRequest_) {
    if (auto* req = VantorelRequest::Current()) req->Stop(pictureRequest_);
  }
  *alive_ = false;
}

// Derives the panel flags from the step, so a step change cannot leave the previous step's panel
// open. Steps without a status text of their own keep the last one.
void BootstrapController::Show(BootStep step) {
  view_.step = step;
  view_.eulaVisible = step == BootStep::Agreement;
  if (step != BootStep::Agreement) view_.agreementTextVisible = false;
  view_.versionPanelVisible = step == BootStep::UpdateRequired;
  view_.internetUnavailableVisible = step == BootStep::InternetUnavailable;
  view_.loginScreenVisible = step == BootStep::LoginScreen;
  // This flag is only cleared here; OnLoginComplete raises it after a failed login, and leaving
  // the login screen drops it.
  if (step != BootStep::LoginScreen) view_.internetUnavailableDuringLoginVisible = false;
  if (step == BootStep::Connecting) view_.statusText = "Connecting to server...";
  if (step == BootStep::Syncing) view_.statusText = "Syncing data...";
}

void BootstrapController::RequestSocial(const std::string& name, const std::string& password) {
  // Nothing is sent yet: Authorize reads these fields once the version check has passed.
  socialWanted_ = true;
  socialName_ = name;
  socialPassword_ = password;
}

void BootstrapController::Start(const ShippedData& data, std::function<double()> random01) {
  // A second call is ignored until Restart clears the flag.
  if (started_) return;
  started_ = true;
  LogTimedAnalyticsEvent("InGameDuration");  // closed when the application quits
  data_ = data;
  random_ = random01;
  // The result is not needed: reading a missing file makes it from the shipped catalogue.
  if (!GameConfig::Instance().CueDataFileExists()) GameConfig::Instance().GetCueDataFile(CheckCueCatalogue);
  if (!data_.tips.empty()) {
    try {
      const auto tips = ParseTips(data_.tips).Tips;
      if (!tips.empty()) {
        // Drawn from 0 up to the count less one: the last tip is never shown, one tip always is.
        const double r = random01 ? random01() : 0.0;
        // With 5 tips a draw of 0.5 gives 0.5 * 4 = 2, and one of 0.99 gives 3. The next line
        // catches an index past the end, which takes a draw above 1.
        size_t i = tips.size() > 1 ? static_cast<size_t>(r * static_cast<double>(tips.size() - 1)) : 0;
        if (i >= tips.size()) i = 0;
        view_.tipText = "Tip: " + tips[i];
      }
    } catch (const std::exception& e) {
      // A bad tip table costs only the tip line; the start-up goes on.
      Log().Error(std::string("Tips unreadable: ") + e.what());
    }
  }
  if (GameConfig::Instance().isGameLoaded) {
    AfterSplash();
  } else {
    Show(BootStep::Splash);
  }
}

void BootstrapController::Restart() {
  // This also clears subscribed_; otherwise Subscribe would return early in the new run.
  Unsubscribe();
  started_ = false;
  syncing_ = false;
  uiLoaded_ = false;
  socialWanted_ = false;
  linkAfterGuest_ = false;
  waitingPicture_ = false;
  stopReason_.clear();
  view_ = BootView{};
  // Start assigns its argument to data_, so it gets a copy and not a reference to the member
  // itself.
  const ShippedData data = data_;
  Start(data, random_);
}

void BootstrapController::Update(float dt) {
  if (view_.step == BootStep::Splash && started_) {
    splashTime_ += dt;
    // Negative during the publisher's intro, which keeps the logo at its starting opacity and
    // scale.
    const float t = splashTime_ - INTRO_SECONDS;
    if (t > 0.0f) {
      // Halfway through the growth, at t = 3.75, the scale is 1 + 0.1 * 0.5 = 1.05; min holds it
      // at 1.1 from t = 7.5 on.
      view_.logoScale = 1.0f + 0.1f * std::min(1.0f, t / LOGO_GROW);
      if (t < LOGO_FADE_IN) {
        view_.logoOpacity = t / LOGO_FADE_IN;
      } else if (t < LOGO_FADE_IN + LOGO_HOLD) {
        view_.logoOpacity = 1.0f;
      } else {
        // The fade starts at t = 6, so t = 7.25 gives 1 - 1.25 / 2.5 = 0.5.
        view_.logoOpacity = std::max(0.0f, 1.0f - (t - LOGO_FADE_IN - LOGO_HOLD) / LOGO_FADE_OUT);
      }
    }
    // AfterSplash changes the step, so this branch does not run again on the next frame.
    if (splashTime_ >= SPLASH_SECONDS) AfterSplash();
    return;
  }
  if (waitingPicture_) {
    pictureTime_ += dt;
    if (pictureTime_ >= PICTURE_WAIT_SECONDS) {
      Log().Error("The social picture did not arrive; the built-in avatar stands in");
      // Cleared before going on, so a picture that still arrives is ignored and InitConfiguration
      // is not run a second time.
      waitingPicture_ = false;
      if (auto* req = VantorelRequest::Current(); req && pictureRequest_) req->Stop(pictureRequest_);
      pictureRequest_ = 0;
      // A picture of no size and no pixels that carries only the built-in avatar's name.
      SocialParameters::ProfileImage = Picture{0, 0, {}, BuiltInAvatar()};
      InitConfiguration();
    }
  }
  if (syncing_) {
    syncTime_ += dt;
    // The locks are tested before the time, so a release seen on the very frame the limit is
    // reached still counts as success.
    if (LoginManager::Instance().locks.AreBootstrapLocksReleased()) {
      syncing_ = false;
      FinishSync();
    } else if (syncTime_ >= SYNC_LIMIT_SECONDS) {
      syncing_ = false;
      Log().Error("Synchronisation did not finish within 30 seconds");
      // currentState is still Login at this point, so OnBtnContinue repeats the synchronisation
      // without a new login.
      Show(BootStep::InternetUnavailable);
    }
  }
}

void BootstrapController::AfterSplash() {
  view_.logoOpacity = 0.0f;
  LoginManager::Instance().LoginPlatformGameServices();
  // The key's presence, not its value, records that the agreement was accepted; BtnContinue writes
  // it.
  if (PersistentManager::HasKey(K::IsPlayingFirstTime)) {
    OnAppStart();
  } else {
    Show(BootStep::Agreement);
  }
}

void BootstrapController::BtnEula() {
  if (view_.step == BootStep::Agreement) view_.agreementTextVisible = true;
}

void BootstrapController::BtnContinue() {
  if (view_.step != BootStep::Agreement) return;
  PersistentManager::SetInt(K::IsPlayingFirstTime, 1);
  PersistentManager::Save();
  OnAppStart();
}

void BootstrapController::OnAppStart() {
  Show(BootStep::Connecting);
  auto& lm = LoginManager::Instance();
  lm.AddErrorListener(this);
  // The lambda holds only a weak pointer: once the controller and its alive_ are gone, lock()
  // fails and this is not touched.
  std::weak_ptr<bool> alive = alive_;
  lm.FetchMultipleInternalData(TITLE_KEYS, [this, alive](const std::map<std::string, std::string>& data) {
    if (auto a = alive.lock(); a && *a) OnInternalDataLoaded(data);
  });
}

void BootstrapController::OnConnectionError() {
  // Connection errors matter only during the version check. Later steps have their own ways out:
  // the login error panel and the synchronisation limit.
  if (view_.step == BootStep::Connecting) Show(BootStep::InternetUnavailable);
}

void BootstrapController::OnInternalDataLoaded(const std::map<std::string, std::string>& data) {
  // An answer that comes after the connection was reported lost is ignored, since the player may
  // already have chosen another way on.
  if (view_.step != BootStep::Connecting) return;
  auto get = [&](const char* key) -> std::optional<std::string> {
    auto it = data.find(key);
    return it == data.end() ? std::nullopt : std::optional<std::string>(it->second);
  };
  const auto version = get(K::Version);
  const auto cueVersion = get(K::CueStickFileVersion);
  const auto cross = get(K::CrossRoomMatch);
  const auto v = version ? ParseNumber<float>(*version) : std::nullopt;
  const auto cv = cueVersion ? ParseNumber<float>(*cueVersion) : std::nullopt;
  const auto cr = cross ? ParseNumber<int>(*cross) : std::nullopt;
  if (!v || !cv || !cr) {
    // Start-up cannot go on without them: the line stays on "Connecting to server...".
    stopReason_ = "the title data lacks a usable Version, CueStickFileVersion or CrossRoomMatch";
    Log().Error("Start-up stopped: " + stopReason_);
    return;
  }
  title_.version = *v;
  title_.cueStickFileVersion = *cv;
  // Only the value 1 switches the feature on; other integers switch it off.
  title_.crossRoomMatch = *cr == 1;
  auto& config = GameConfig::Instance();
  config.CrossRoomMatch = title_.crossRoomMatch;
  // A missing key leaves the field as it was. Text that is not an integer counts as 0, so only the
  // value 1 disables the computer player.
  if (auto d = get(K::DisableAI)) title_.disableAI = ParseNumber<int>(*d).value_or(0) == 1;
  if (auto d = get(K::DisableAIOnLevel)) title_.disableAIOnLevel = ParseNumber<int>(*d).value_or(100);
  // The key disables while the field enables, hence the inverted test: "1" gives false, "0" or
  // unreadable text gives true.
  if (auto d = get(K::DisableChorus)) title_.useChorus = ParseNumber<int>(*d).value_or(0) != 1;
  config.disableAiCompletely = title_.disableAI;
  config.disableAiAfterLevel = title_.disableAIOnLevel;
  config.UseChorus = title_.useChorus;

  // Versions compare as floats and only a greater one stops the start-up: "1.0" goes on, "1.1"
  // does not. "1.10" equals "1.1" and so ranks below "1.9".
  if (title_.version > *ParseNumber<float>(INSTALLED_VERSION)) {
    stopReason_ = "version " + *version + " is out; this is " + INSTALLED_VERSION;
    Show(BootStep::UpdateRequired);
    return;
  }
  auto& lm = LoginManager::Instance();
  // The state is kept in LoginManager and not here. Login means an account is already signed in,
  // so the login is left out and synchronisation starts directly.
  switch (lm.currentState) {
    case CurrentState::None:
      lm.currentState = CurrentState::VersionCheck;
      Authorize();
      break;
    case CurrentState::VersionCheck: Authorize(); break;
    case CurrentState::Login: InitConfiguration(); break;
    case CurrentState::Sync: break;
  }
}

void BootstrapController::OnBtnUpdate() {
  if (view_.step != BootStep::UpdateRequired) return;
  updateOpened_ = true;
  Log().Info("Open the store page of com.tallowmere.orvanelpool");
}

void BootstrapController::OnBtnQuit() {
  // Only raises the flag that QuitRequested reports; closing the application is left to the
  // caller.
  if (view_.step == BootStep::UpdateRequired) quitRequested_ = true;
}

// --- Login -----------------------------------------------------------------------------------

void BootstrapController::Subscribe() {
  // Authorize and PlayViaSocialnet both come here, sometimes one through the other. A second
  // subscription would handle each login twice.
  if (subscribed_) return;
  subscribed_ = true;
  auto& lm = LoginManager::Instance();
  loginHandle_ = lm.loginCallBack.Subscribe(
      [this](LoginType t, LoginStatus s, ServerError e) { OnLoginComplete(t, s, e); });
  // The name and id go to shared parameters, from which InitConfiguration sends the profile, so
  // this handler needs nothing of the controller.
  nameHandle_ = lm.FetchSocialnetName.Subscribe([](const std::string& name, const std::string& id) {
    SocialParameters::PlayerName = name;
    SocialParameters::SocialnetId = id;
  });
  picHandle_ = lm.FetchSocialnetProfilePicCallback.Subscribe([this](const std::string& url) {
    SocialParameters::AvatarUrl = url;
    VantorelRequest* req = VantorelRequest::Current();
    // The wait begins before the request object is checked, because Update's time-out is what
    // carries the start-up on when there is none.
    waitingPicture_ = true;
    pictureTime_ = 0.0f;
    if (!req) return;  // the wait runs out and the built-in avatar stands in
    std::weak_ptr<bool> alive = alive_;
    pictureRequest_ = req->LoadTexture(url, [this, alive](const Picture& picture) {
      if (auto a = alive.lock(); !a || !*a) return;
      // The request is finished, so neither the time-out nor the destructor should stop it any
      // more.
      pictureRequest_ = 0;
      // The wait may have run out already, with synchronisation started on the built-in avatar.
      if (!waitingPicture_) return;
      waitingPicture_ = false;
      SocialParameters::ProfileImage = picture;
      SocialParameters::SocialnetProfileImage = picture;
      InitConfiguration();
    });
  });
}

void BootstrapController::Unsubscribe() {
  // The destructor, Restart, FinishSync and InitOffline all call this, so a repeated call has to
  // do nothing.
  if (!subscribed_) return;
  subscribed_ = false;
  auto& lm = LoginManager::Instance();
  lm.loginCallBack.Unsubscribe(loginHandle_);
  lm.FetchSocialnetName.Unsubscribe(nameHandle_);
  lm.FetchSocialnetProfilePicCallback.Unsubscribe(picHandle_);
}

void BootstrapController::Authorize() {
  Subscribe();
  auto& lm = LoginManager::Instance();
  // The order sets the precedence: a known social login first, then a known guest, then a social
  // login asked for through RequestSocial, and the login screen last.
  if (lm.IsSocialnetLoggedIn()) {
    Show(BootStep::LoggingIn);
    lm.SetSocialnetCredentials(socialName_, socialPassword_);
    lm.LoginViaSocialnet();
  } else if (lm.IsPlayAsGuest()) {
    Show(BootStep::LoggingIn);
    // Remembered for OnLoginComplete, which starts the social login once the guest's session
    // exists.
    linkAfterGuest_ = socialWanted_;
    lm.LoginViaGuest();
  } else if (socialWanted_) {
    PlayViaSocialnet(socialName_, socialPassword_);
  } else {
    Show(BootStep::LoginScreen);
  }
}

void BootstrapController::PlayAsGuest() {
  // The step changes on the first press, so a second press during the login does nothing.
  if (view_.step != BootStep::LoginScreen) return;
  Show(BootStep::LoggingIn);
  LoginManager::Instance().LoginViaGuest();
}

void BootstrapController::PlayViaSocialnet(const std::string& name, const std::string& password) {
  // Connecting is allowed because Authorize calls this straight after the version check, without
  // showing the login screen.
  if (view_.step != BootStep::LoginScreen && view_.step != BootStep::Connecting && view_.step != BootStep::LoggingIn)
    return;
  Subscribe();
  Show(BootStep::LoggingIn);
  auto& lm = LoginManager::Instance();
  lm.SetSocialnetCredentials(name, password);
  lm.LoginViaSocialnet();
}

void BootstrapController::OnLoginComplete(LoginType type, LoginStatus, ServerError error) {
  // A failure returns to the login screen. A guest success goes on to InitConfiguration at once,
  // while a social success first waits for the account's details and picture.
  auto& lm = LoginManager::Instance();
  // A social login that failed for want of an account is being linked to the guest: wait for it.
  if (error != ServerError::None && type == LoginType::Socialnet && lm.linkInFlight) return;
  if (error != ServerError::None) {
    Show(BootStep::LoginScreen);
    view_.internetUnavailableDuringLoginVisible = true;
    view_.statusText = "Error connecting server";
    view_.errorConnectToInternet = "Error connecting server! Please check internet connection.";
    SocialParameters::loginType = LoginType::None;
    return;
  }
  if (type == LoginType::Guest && linkAfterGuest_) {
    // The guest's session is the one the social account is linked to.
    linkAfterGuest_ = false;
    // Synchronisation does not start yet; the completion of this second login, of type Socialnet,
    // carries on from here.
    lm.SetSocialnetCredentials(socialName_, socialPassword_);
    lm.LoginViaSocialnet();
    return;
  }
  Show(BootStep::LoggingIn);
  if (type == LoginType::Socialnet) {
    SocialParameters::loginType = LoginType::Socialnet;
    lm.currentState = CurrentState::Login;
    // The picture handler set up in Subscribe continues from here: it calls InitConfiguration when
    // the picture arrives, or Update does after 10 seconds.
    lm.FetchSocialnetDetails();
  } else {
    SocialParameters::loginType = LoginType::Guest;
    SocialParameters::AvatarUrl = BuiltInAvatar();
    SocialParameters::ProfileImage = Picture{0, 0, {}, SocialParameters::AvatarUrl};
    lm.currentState = CurrentState::Login;
    InitConfiguration();
  }
}

// --- Synchronisation ---------------------------------------------------------------------------

void BootstrapController::BuildRuleData() {
  // Rooms and levels are parsed into locals first, so an exception here leaves the current tables
  // in place.
  auto rooms = RoomManagerFactory::Create(data_.rooms);
  auto xp = XPDataFactory::Create(data_.xp);
  // The result is dropped: the call only checks the inventory before the lines below start to
  // replace state.
  if (!data_.inventory.empty()) InventoryManagementSystem::ParseInitialChips(data_.inventory, "Inventory.json");
  GameConfig::Instance().roomData = std::move(rooms);
  PlayerStatsManager::Instance().Build(*xp);
  if (!data_.inventory.empty()) InventoryManagementSystem::Instance().Build(data_.inventory);
}

void BootstrapController::InitConfiguration() {
  auto& lm = LoginManager::Instance();
  Show(BootStep::Syncing);
  // Taken before the requests go out, so that an answer finds its lock already held when it comes
  // to release it.
  lm.locks.AcquireMandatoryLocks();

  // With version 1.0 on the device and 1.2 in the title data, the catalogue is downloaded and one
  // more lock is held; equal versions skip both.
  if (CueFileVersion() < title_.cueStickFileVersion) {
    lm.locks.AcquireLockForCueStick();
    // The callbacks capture nothing of this controller, so they may finish after it is gone. With
    // no request object the cue lock stays held, and Update's 30-second limit ends the wait.
    lm.GetFileUrl(CUE_CONTENT_FILE, [](const std::string& url) {
      VantorelRequest* req = VantorelRequest::Current();
      if (!req) return;
      req->LoadURLContent(url, [](const std::string& text) {
        try {
          // Throws on a bad catalogue before the save, so the device's file is replaced only by
          // text that passed the check.
          CheckCueCatalogue(text);
          GameConfig::Instance().SaveCueStickDataFile(text);
        } catch (const std::exception& e) {
          // The file on the device stays; the menus need not wait for a catalogue that is bad.
          Log().Error(std::string("Downloaded cue catalogue refused: ") + e.what());
        }
        LoginManager::Instance().locks.cueStickData = false;
      });
    });
  }

  try {
    BuildRuleData();
    if (!data_.achievements.empty()) AchievementManager::Instance().Init(data_.achievements);
  } catch (const std::exception& e) {
    // The failure is kept for Error(), but synchronisation goes on. Achievements share the try
    // block, so they are not built when the rule data fails.
    error_ = e.what();
    Log().Error(std::string("Start-up data unreadable: ") + error_);
  }

  lm.UpdatePlayerProfile(SocialParameters::PlayerName, SocialParameters::AvatarUrl);
  lm.UpdatePlayerDataString({{"LoginType", ToString(SocialParameters::loginType)}});
  lm.GetUserVirtualCurrency();
  lm.GetPlayerStatistics();
  lm.GetUserData(SocialParameters::BackendId);
  // Update tests the locks only from here on, and the count restarts at 0, so a retry gets the
  // full 30 seconds.
  syncing_ = true;
  syncTime_ = 0.0f;
}

void BootstrapController::FinishSync() {
  // Read only now, because a download may have replaced the cue file during synchronisation.
  CueStatsManager::Instance().Init(GameConfig::Instance().GetCueDataFile(CheckCueCatalogue));
  LoginManager::Instance().currentState = CurrentState::Sync;
  // Later logins through LoginManager must not move this controller back to an earlier step.
  Unsubscribe();
  Show(BootStep::LoadingMenus);
  scenes_.Load(Scenes::UI, false, [this] {
    // Keeps LoadingBar at 1 once the scene flow no longer reports loading.
    uiLoaded_ = true;
    Show(BootStep::Done);
  });
}

void BootstrapController::OnBtnContinue() {
  if (view_.step != BootStep::InternetUnavailable) return;
  // Login means the account is signed in, as after a synchronisation that ran out of time, so only
  // that part is repeated.
  if (LoginManager::Instance().currentState == CurrentState::Login) {
    InitConfiguration();
  } else {
    Authorize();
  }
}

void BootstrapController::OnBtnPlayOffline() {
  // InitOffline sets this flag only on success, so a failed offline start can be tried again.
  if (playOfflinePressed) return;
  if (view_.step != BootStep::InternetUnavailable && view_.step != BootStep::LoginScreen) return;
  InitOffline(data_);
}

bool BootstrapController::InitOffline(const ShippedData& data) {
  if (playOfflinePressed) return false;
  try {
    // Parse everything before applying anything, so a bad table leaves the old state intact.
    data_ = data;
    BuildRuleData();
    // The cue collection reads the device's encrypted cue file; a missing or damaged one, or one
    // whose catalogue does not parse, is made again from the shipped catalogue.
    CueStatsManager::Instance().Init(GameConfig::Instance().GetCueDataFile(CheckCueCatalogue));
  } catch (const std::exception& e) {
    // Returns before Show, so the step and its buttons stay as they were.
    error_ = e.what();
    Log().Error(std::string("Offline start failed: ") + error_);
    return false;
  }
  playOfflinePressed = true;
  // A login still under way could otherwise complete and pull the offline start back into the
  // online path.
  Unsubscribe();
  Show(BootStep::LoadingMenus);
  scenes_.Load(Scenes::UI, false, [this] {
    uiLoaded_ = true;
    Show(BootStep::Done);
  });
  return true;
}

}  // namespace orv
