/*
 * Takes the game from the start-up scene to the menus and back, and advances whichever of them is
 * active each frame. When the UI scene has loaded, the economy adapters, the audio and the screen
 * manager are created and the connectivity probe starts. Probe results then move the pager in and
 * out of offline mode.
 */
#include "game/screens/GameScreens.h"

#include "game/account/GameConfig.h"
#include "game/account/VantorelRequest.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/match/GameManager.h"
#include "game/platform/Log.h"

namespace orv {

GameScreens::GameScreens(const IClock& clock, GameManager& gm, ShippedData data, std::vector<MusicData> music,
                         std::function<double()> random01, UIHooks hooks)
    : scheduler_(clock),
      gm_(gm),
      data_(std::move(data)),
      tracks_(std::move(music)),
      random_(std::move(random01)),
      hooks_(std::move(hooks)),
      boot_(scenes_) {
  AudioController::InstallEffectsVolume(true);
  // The login manager is a singleton that receives the address of a member, so the destructor sets
  // it back to null.
  LoginManager::Instance().SetSync(&loginSync_);
  // The menus are online once the start-up has synchronised with the backend.
  if (!hooks_.synced) hooks_.synced = [] { return LoginManager::Instance().currentState == CurrentState::Sync; };
  loadedHandle_ = scenes_.OnSceneLoaded.Subscribe([this](const std::string& name) { OnSceneLoaded(name); });
}

// The order matters: callbacks into this object stop first, then the screen manager goes before
// the audio controller whose raw pointer it was given.
GameScreens::~GameScreens() {
  StopProbe();
  scenes_.OnSceneLoaded.Unsubscribe(loadedHandle_);
  ui_.reset();
  music_.reset();
  scheduler_.CancelAll();
  AudioController::InstallEffectsVolume(false);
  LoginManager::Instance().SetSync(nullptr);
}

bool GameScreens::Start(bool online) {
  // Stored before loading, because the callback reads it once the scene is up.
  online_ = online;
  scenes_.Load(Scenes::BOOTSTRAP, false, [this] {
    if (online_)
      boot_.Start(data_, random_);
    else
      boot_.InitOffline(data_);
  });
  // The start-up scene loads within a few frames; report bad data as soon as it is known.
  for (int i = 0; i < SceneFlow::LOAD_FRAMES && scenes_.Base() != Scenes::BOOTSTRAP; ++i) scenes_.Update();
  // Covers only errors known by now; the start-up goes on in Frame.
  return boot_.Error().empty();
}

void GameScreens::OnSceneLoaded(const std::string& name) {
  // An existing screen manager means the menus are already built, so rebuilding them would discard
  // their state.
  if (name != Scenes::UI || ui_) return;
  // The menus are created once; later returns to "UI" reopen them through LoadHome.
  economy_ = std::make_unique<EconomyResults>(gm_, GameConfig::Instance().roomData);
  fee_ = std::make_unique<EconomyPassAndPlayFee>(GameConfig::Instance().roomData);
  const bool tutorialRunning = !PersistentManager::HasKey(PersistentConstants::TutorialComplete);
  music_ = std::make_unique<AudioController>(scheduler_, tracks_, random_, tutorialRunning);
  // Created last, since it takes raw pointers to the objects above.
  ui_ = std::make_unique<UIManager>(scheduler_, scenes_, gm_, music_.get(), economy_.get(), &backend_, fee_.get(), hooks_);
  ui_->OpenMenus();
  StartProbe();
}

void GameScreens::ReturnToStartup() {
  if (!ui_) return;
  StopProbe();
  // Emptying ui_ also lets OnSceneLoaded build the menus afresh after the next start-up.
  ui_.reset();
  music_.reset();
  scenes_.Load(Scenes::BOOTSTRAP, false, [this] { boot_.Restart(); });
}

void GameScreens::SetConnectivityProbe(std::string url, float everySeconds) {
  probeUrl_ = std::move(url);
  probeEvery_ = everySeconds;
}

void GameScreens::StartProbe() {
  VantorelRequest* req = VantorelRequest::Current();
  // A probe that is already running is kept, so the subscription is never doubled.
  if (probeUrl_.empty() || probeEvery_ <= 0.0f || !req || probe_) return;
  probe_ = req;
  // Subscribed before the check starts, so that even an immediate result is received.
  probeHandle_ = req->isInternetConnected.Subscribe([this](bool connected) { OnInternetConnected(connected); });
  req->CheckInternetConnection(probeEvery_, probeUrl_);
}

void GameScreens::StopProbe() {
  // The request object may have gone first; only the one still in charge is told.
  if (probe_ && VantorelRequest::Current() == probe_) {
    probe_->StopInternetCheck();
    probe_->isInternetConnected.Unsubscribe(probeHandle_);
  }
  // Cleared in both cases, so StartProbe can run again.
  probe_ = nullptr;
}

void GameScreens::Frame(float frameSeconds, const IPointer* pointer) {
  scheduler_.Update();
  // The menus may come into being inside scenes_.Update below; they then get their first update on
  // the next frame.
  if (ui_) {
    ui_->Update(frameSeconds, pointer);
  } else {
    boot_.Update(frameSeconds);
    scenes_.Update();
  }
}

void GameScreens::OnInternetConnected(bool connected) {
  // Recorded even while there are no menus, so the setting stays current during start-up.
  GameConfig::Instance().isInternetConnected = connected;
  Log().Info(std::string("IS INTERNET CONNECTED ") + (connected ? "True" : "False"));
  // Being connected is not enough to leave offline mode: until the login state is Sync, the pager
  // stays as it is. Losing the connection takes effect in any state.
  if (!ui_) return;
  if (connected && LoginManager::Instance().currentState == CurrentState::Sync)
    ui_->Pager().LeaveOfflineMode();
  else if (!connected)
    ui_->Pager().EnterOfflineMode();
}

}  // namespace orv
