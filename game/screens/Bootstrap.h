#pragma once
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "game/account/LoginManager.h"
#include "game/screens/SceneFlow.h"

namespace orv {

// The game's shipped data tables as JSON texts.
struct ShippedData {
  std::string rooms;         // RoomData.json
  std::string xp;            // XPData.json
  std::string inventory;     // Inventory.json (may be empty: the wallet's built-in start)
  std::string achievements = {};  // AchievementsData.json (may be empty: none are built)
  std::string tips = {};          // Tips.json (may be empty: no tip line)
};

// Where the start-up stands, for the screen that draws it.
enum class BootStep {
  Splash,               // the maker's and the game's logos
  Agreement,            // first run: the agreement panel
  Connecting,           // "Connecting to server...": the version check
  UpdateRequired,       // a newer version is out: Update or Quit
  LoginScreen,          // neither login key exists: guest or social
  LoggingIn,
  Syncing,              // "Syncing data...": coins, statistics, player data, the cue catalogue
  InternetUnavailable,  // the backend cannot be reached: Continue or Play Offline
  LoadingMenus,         // "UI" is loading
  Done,                 // the menus are up
};
const char* ToString(BootStep step);

// What the start-up screen shows.
struct BootView {
  BootStep step = BootStep::Splash;
  std::string statusText;       // the loading status line
  std::string tipText;          // "Tip: ..." or empty
  float logoOpacity = 0.0f;     // the maker's logo during the splash
  float logoScale = 1.0f;
  bool eulaVisible = false;
  bool agreementTextVisible = false;
  bool loginScreenVisible = false;
  bool versionPanelVisible = false;
  bool internetUnavailableVisible = false;
  bool internetUnavailableDuringLoginVisible = false;
  std::string errorConnectToInternet;  // the message of the login-error panel
  bool socialPromptVisible = false;    // the social login's name and password popup
};

// The title data that switches features, read at start.
struct TitleSettings {
  float version = 0.0f;
  float cueStickFileVersion = -1.0f;
  bool crossRoomMatch = false;
  bool disableAI = false;
  int disableAIOnLevel = 100;  // no computer from this level on; 100 when the title data has none
  bool useChorus = true;
};

// The controller of the "Bootstrap" scene: splash, first-run agreement, version check, login,
// synchronisation (three locks and the cue catalogue, within 30 seconds of frame time), the rule
// data, then the menus; or the offline start from the shipped tables. Stepped once per frame by
// Update(frame seconds); every backend answer arrives through LoginManager on the main loop.
class BootstrapController final : public ErrorListener {
 public:
  // This build's version, compared with the title's "Version".
  static constexpr const char* INSTALLED_VERSION = "1.0";
  static constexpr float SYNC_LIMIT_SECONDS = 30.0f;
  static constexpr const char* CUE_CONTENT_FILE = "CueSticksData.json";

  explicit BootstrapController(SceneFlow& scenes) : scenes_(scenes) {}
  ~BootstrapController() override;
  BootstrapController(const BootstrapController&) = delete;
  BootstrapController& operator=(const BootstrapController&) = delete;

  // The online start: runs when the scene is created. random01 draws the tip.
  void Start(const ShippedData& data, std::function<double()> random01 = {});
  // The scene is made again after a sign-out that left no account: the start-up runs anew on the
  // data it was started with (the splash is skipped once the game has loaded).
  void Restart();
  // One frame of frameSeconds.
  void Update(float frameSeconds);

  // The offline start (once): builds the room catalogue, the level table, the wallet and the cue
  // collection from the cue file, then loads "UI" alone. False, with the reason in Error() and
  // nothing loaded, when a table does not parse.
  bool InitOffline(const ShippedData& data);

  // Buttons.
  void BtnEula();
  void BtnContinue();
  void PlayAsGuest();
  // The social login; name and password are what the popup asked for.
  void PlayViaSocialnet(const std::string& name, const std::string& password);
  void OnBtnUpdate();
  void OnBtnQuit();
  void OnBtnContinue();
  void OnBtnPlayOffline();

  void OnConnectionError() override;

  const BootView& View() const { return view_; }
  const TitleSettings& Title() const { return title_; }
  // The loading bar while "UI" loads, 0..1.
  float LoadingBar() const { return scenes_.IsLoading() ? scenes_.Progress() : (uiLoaded_ ? 1.0f : 0.0f); }
  const std::string& Error() const { return error_; }
  // Why the start-up cannot go on (missing title data, an update needed), empty otherwise.
  const std::string& StopReason() const { return stopReason_; }
  bool PlayOfflinePressed() const { return playOfflinePressed; }
  bool QuitRequested() const { return quitRequested_; }
  bool UpdateOpened() const { return updateOpened_; }
  // Set before Start: a social login is wanted even though only a guest key exists (the guest
  // logs in first and the social account is then linked to it).
  void RequestSocial(const std::string& name, const std::string& password);

 private:
  void AfterSplash();
  void OnAppStart();
  void OnInternalDataLoaded(const std::map<std::string, std::string>& data);
  void Authorize();
  void OnLoginComplete(LoginType type, LoginStatus status, ServerError error);
  void InitConfiguration();
  void FinishSync();
  void BuildRuleData();
  void Subscribe();
  void Unsubscribe();
  void Show(BootStep step);

  SceneFlow& scenes_;
  ShippedData data_;
  std::function<double()> random_;
  BootView view_;
  TitleSettings title_;
  bool started_ = false;
  bool playOfflinePressed = false;
  bool uiLoaded_ = false;
  bool quitRequested_ = false;
  bool updateOpened_ = false;
  std::string error_, stopReason_;
  float splashTime_ = 0.0f;
  bool syncing_ = false;
  float syncTime_ = 0.0f;
  bool socialWanted_ = false;
  bool linkAfterGuest_ = false;
  std::string socialName_, socialPassword_;
  unsigned long long loginHandle_ = 0, nameHandle_ = 0, picHandle_ = 0;
  bool subscribed_ = false;
  unsigned long long pictureRequest_ = 0;
  bool waitingPicture_ = false;
  float pictureTime_ = 0.0f;
  // Answers that come after this controller is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace orv
