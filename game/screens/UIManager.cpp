/*
 * Runs the cycle from the menus to a table and back. OpenMenus resets the match state, a start
 * method prepares the GameManager and loads a table scene, OnTableSceneLoaded builds that scene's
 * controllers, and LoadHome loads the UI scene and reopens the menus. Loads advance and finish
 * inside Update, so it has to be called every frame. The match controllers exist only around a
 * match or tutorial, and the callbacks that reach them test for null first.
 */
#include "game/screens/UIManager.h"

#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/audio/AudioController.h"
#include "game/core/GameInput.h"
#include "game/economy/RoomData.h"
#include "game/economy/RoomFees.h"
#include "game/match/GameManager.h"
#include "game/screens/GameManagerDisplay.h"
#include "game/economy/AdsManagement.h"
#include "game/platform/Analytics.h"
#include "game/platform/Device.h"

namespace orv {
namespace {
Players Other(Players p) { return p == Players::PlayerTwo ? Players::PlayerOne : Players::PlayerTwo; }
}  // namespace

// The quote hook is read from the member hooks_, since the parameter has been moved from by then;
// this needs hooks_ to be declared before overlay_. Music and fee may be null, and their uses here
// are guarded.
UIManager::UIManager(Scheduler& scheduler, SceneFlow& scenes, GameManager& gm, AudioController* music,
                     IResultsEconomy* economy, IResultsBackend* backend, IPassAndPlayFee* fee, UIHooks hooks)
    : scheduler_(scheduler),
      scenes_(scenes),
      gm_(gm),
      music_(music),
      economy_(economy),
      backend_(backend),
      fee_(fee),
      hooks_(std::move(hooks)),
      popups_(scheduler),
      overlay_(scheduler, hooks_.quote) {
  profile_ = std::make_unique<ProfileScreens>(
      scheduler, [this](const std::string& text, float seconds) { overlay_.Toast(text, seconds); },
      [this] {
        popups_.ResetPopups();
        pager_.OpenStore();
      });
}

// Besides freeing the controllers, this removes the GameManager subscriptions and the
// advertisement callback, which capture this.
UIManager::~UIManager() { DropMatchScreens(); }

void UIManager::OpenMenus() {
  // What the last match leaves for the pager, read before Dispose clears it.
  const bool lastWasEvent = gm_.isTournament;
  const bool lastWasPassAndPlay = gm_.GameMode == GameModes::PassAndPlay;
  gm_.Dispose();
  GameConfig::Instance().IsUserInGame(false);
  // Puts every view field back to its default, including the menu visibility and sorting order
  // that the match changed.
  view_ = UIView{};
  popups_.ResetPopups();

  const bool tutorialDone = PersistentManager::HasKey(PersistentConstants::TutorialComplete);
  if (!tutorialDone) {
    Device().KeepScreenAwake(true, 0.0f);
    gm_.isTutorialOn = true;
    pager_.SetEnabled(false);
  } else {
    pager_.SetEnabled(true);
  }
  GameConfig::Instance().isGameLoaded = true;
  overlay_.Banners().Clear();
  GameConfig::Instance().IsEnteredInRoom = false;

  pager_.Start(lastWasEvent, lastWasPassAndPlay, Synced());
  gm_.isTournament = false;

  if (fee_) {
    // A new pass-and-play controller replaces the old one each time the menus open; without fee_
    // none is made.
    PassNPlayHooks h;
    h.openStore = [this] { pager_.OpenStore(); };
    h.showLoading = [this] { overlay_.ShowLoading(); };
    h.startGameWithNames = [this](const std::string& a, const std::string& b) { StartGameWithNames(a, b); };
    h.hideMenuPages = [this] { view_.menuPagesVisible = false; };
    h.backToStartup = hooks_.backToStartup;
    h.toast = [this](const std::string& text, float seconds) { overlay_.Toast(text, seconds); };
    h.analytics = [](const std::string& name) { LogAnalyticsEvent(name); };
    h.playUISFX = [](int id) { AudioController::PlayUISFX(id); };
    passNPlay_ = std::make_unique<PassNPlayController>(*fee_, std::move(h));
    passNPlay_->Open(Synced());
  }

  // A first run goes straight on to the tutorial with the menu pages hidden, and the name screens
  // are told of the menus only on an opening without it.
  if (!tutorialDone) {
    view_.menuPagesVisible = false;
    LoadGamePlayScene(Scenes::TUTORIAL);
  } else {
    profile_->names.OnMenusShown();
  }
}

// singlePage holds one value, so showing a page replaces the one before. LoadingScreen also opens
// the overlay, which a later page does not close: OnTableSceneLoaded calls HideLoading for that.
void UIManager::InitSinglePage(PageType page) {
  switch (page) {
    case PageType::HUDScreen:
    case PageType::PauseScreen:
      view_.singlePage = page;
      break;
    case PageType::LoadingScreen:
      view_.singlePage = page;
      overlay_.ShowLoading();
      break;
    case PageType::UserFindScreen:
      view_.modeButtonsVisible = false;
      view_.singlePage = page;
      break;
    case PageType::GameOverScreen:
      view_.singlePage = page;
      break;
    case PageType::None:
      view_.singlePage = PageType::None;
      break;
  }
}

void UIManager::RaiseFeedback(MatchingStatus status) { overlay_.SetNetworkNotice(NetworkNoticeText(status)); }

// The mode set here steers later steps: player one gets the first turn when the scene has loaded,
// leaving goes home without results, and OpenResults passes no economy on.
void UIManager::StartGameWithNames(const std::string& name1, const std::string& name2) {
  gm_.GameMode = GameModes::PassAndPlay;
  gm_.AIEnabled = false;
  // Foul and break banners name the players as entered on the pass-and-play page.
  gm_.playerSource.passAndPlayName = [](Players p) {
    return p == Players::PlayerTwo ? GameConfig::Instance().Player2Name() : GameConfig::Instance().Player1Name();
  };
  gm_.Init();
  gm_.SetNames(name1, name2);
  if (hooks_.removeOnlineConnection) hooks_.removeOnlineConnection();
  LoadGamePlayScene(Scenes::GAMEPLAY);
}

void UIManager::StartMultiplayerGame(const std::string& name1, const std::string& name2) {
  gm_.Init();
  gm_.SetNames(name1, name2);
  LoadGamePlayScene(Scenes::GAMEPLAY_MULTIPLAYER);
}

// Both refusals come before any match state is changed. The fee is charged once the room is known
// to exist, and no step after the charge returns false, so a charged player goes on to the match.
bool UIManager::StartComputerMatch(const PlayerInfo& local, const PlayerInfo& computer, int roomId) {
  const auto rooms = GameConfig::Instance().roomData;
  const Room* room = rooms ? rooms->GetOnlineRoomDetails(roomId) : nullptr;
  if (!room) {
    overlay_.Toast("Room " + std::to_string(roomId) + " does not exist", 3.0f);
    return false;
  }
  if (!ChargeOnlineEntryFee(*room, GameConfig::Instance().fullBidRoomEntryFee, false, true)) {
    overlay_.Toast("You don't have enough coins", 3.0f);
    return false;
  }
  gm_.GameMode = GameModes::PlayOnline;
  gm_.AIEnabled = true;
  gm_.currenRoomId = roomId;
  // Kept for BuildMatchScreens and OpenResults, which run after this call has returned and the
  // scene has loaded.
  local_ = local;
  opponent_ = computer;
  gm_.playerSource.localPlayer = [] { return Players::PlayerOne; };
  // The names are captured by value because the lambdas outlive the references passed in.
  gm_.playerSource.localName = [name = local.name] { return name; };
  gm_.playerSource.opponentName = [name = computer.name] { return name; };
  StartMultiplayerGame(local.name, computer.name);
  return true;
}

// The load is additive, so the UI scene stays underneath. It completes in a later Update, which is
// why the callback holds its own copy of the scene name.
void UIManager::LoadGamePlayScene(const std::string& sceneName) {
  view_.menuRendersVisible = false;
  view_.modeButtonsVisible = false;
  InitSinglePage(PageType::LoadingScreen);
  scenes_.Load(sceneName, true, [this, sceneName] { OnTableSceneLoaded(sceneName); });
}

// Called from within SceneFlow::Update when the load completes. Old controllers are dropped before
// new ones are built, so those of a match and of the tutorial do not exist together, and hud_
// stays null in the tutorial.
void UIManager::OnTableSceneLoaded(const std::string& sceneName) {
  overlay_.HideLoading();
  DropMatchScreens();
  if (sceneName == Scenes::TUTORIAL) {
    view_.singlePage = PageType::None;
    view_.tutorialPageVisible = true;
    BuildTutorial();
  } else {
    BuildMatchScreens();
    InitSinglePage(PageType::HUDScreen);
    overlay_.Banners().SetEnabled(true);
    hud_->Init();
  }
  view_.tableVisible = true;
  view_.menuPagesVisible = false;
  // Comes after BuildMatchScreens, so the display wiring exists when the first turn begins. The
  // scene is tested too, because the mode alone would not rule out the tutorial.
  if (gm_.GameMode == GameModes::PassAndPlay && sceneName == Scenes::GAMEPLAY) gm_.OnTurnStart(Players::PlayerOne);
  if (music_) music_->StartShuffling();
  view_.menuSortingOrder = 1;
  // LeaveMatch subtracts this from the same clock to get the play time: a start at 40 and a leave
  // at 100 give 60 seconds.
  gameStartAt = scheduler_.Clock().Now();
  if (hud_) hud_->SetGameStartAt(gameStartAt);
}

// Each part is built after those it refers to: matchView_ wraps gm_, the HUD takes matchView_,
// wiring_ joins gm_ to the HUD, and the pause page takes matchView_. The hooks are copied first,
// so the entries set here leave hooks_.hud unchanged for the next match.
void UIManager::BuildMatchScreens() {
  matchView_ = std::make_unique<GameManagerDisplay>(gm_);
  HudHooks h = hooks_.hud;
  h.openPausePage = [this] {
    if (pause_) pause_->Open();
  };
  h.openResults = [this](Players winner, double seconds) { OpenResults(winner, seconds); };
  h.setInGame = [](bool v) { GameConfig::Instance().IsUserInGame(v); };
  // Looked up when asked for; without a catalogue or a matching room the prize is 0.
  h.roomPrize = [this] {
    const auto rooms = GameConfig::Instance().roomData;
    const Room* room = rooms ? rooms->GetOnlineRoomDetails(gm_.currenRoomId) : nullptr;
    return room ? RoomPrize(*room, GameConfig::Instance().fullBidRoomEntryFee) : 0;
  };
  hud_ = std::make_unique<HUDScreenController>(scheduler_, *matchView_, overlay_.Banners(), std::move(h));
  hud_->SetLocalPlayer(local_);
  hud_->SetOpponent(opponent_);
  wiring_ = std::make_unique<MatchDisplayWiring>(gm_, *hud_);
  pause_ = std::make_unique<PauseScreenController>(*matchView_, popups_, music_, [this] { LeaveMatch(); });
}

// The page is made first because TutorialGameplay keeps a reference to it. Both subscription
// handles are stored, since gm_ lives on after these objects and DropMatchScreens has to
// unsubscribe them.
void UIManager::BuildTutorial() {
  GameInput::Inactive = false;
  tutorialPage_ = std::make_unique<TutorialController>(
      [this] { LoadHome(); }, [] { return GameConfig::Instance().GraphicSettings(); },
      [](int g) { GameConfig::Instance().SetGraphicsSettings(g); });
  tutorial_ = std::make_unique<TutorialGameplay>(scheduler_, *tutorialPage_, hooks_.tutorial);
  tutorialTurnEnd_ = gm_.OnTurnEndAction.Subscribe([this](Players) {
    if (tutorialPage_) tutorialPage_->OnTurnEnd();
  });
  tutorialPot_ = gm_.OnTutorialComplete.Subscribe([this] {
    if (tutorial_) tutorial_->OnTutorialComplete();
  });
}

// Callbacks go before the objects they reach, and users before what they refer to: results, pause
// and wiring before the HUD, the HUD before matchView_, tutorial_ before its page. With nothing
// built it does nothing, so it can be called before a build as well as after a match.
void UIManager::DropMatchScreens() {
  if (tutorialTurnEnd_) gm_.OnTurnEndAction.Unsubscribe(tutorialTurnEnd_);
  if (tutorialPot_) gm_.OnTutorialComplete.Unsubscribe(tutorialPot_);
  tutorialTurnEnd_ = tutorialPot_ = 0;
  // The shared callback is cleared only if a results page exists, since OpenResults is what sets
  // it.
  if (results_) AdsManagement::Instance().OnAdCompleted = nullptr;
  results_.reset();
  pause_.reset();
  wiring_.reset();
  hud_.reset();
  matchView_.reset();
  tutorial_.reset();
  tutorialPage_.reset();
}

// Opens the results once per match: while results_ exists a further call is ignored, so the first
// winner and time stand. Without matchView_ there is no match to report.
void UIManager::OpenResults(Players winner, double seconds) {
  if (!matchView_ || results_) return;
  // A connection status of the match (the computer waiting for the connection) ends with it.
  RaiseFeedback(MatchingStatus::None);
  InitSinglePage(PageType::GameOverScreen);
  GameOverHooks h = hooks_.results;
  h.switchTableOff = [this] {
    view_.tableVisible = false;
    if (hud_) {
      hud_->Panel(Players::PlayerOne).SwitchOff();
      hud_->Panel(Players::PlayerTwo).SwitchOff();
    }
  };
  h.loadHome = [this] { LoadHome(); };
  // Online mode includes matches against the computer, as StartComputerMatch sets it too; in other
  // modes the results page gets a null economy.
  const bool settle = gm_.GameMode == GameModes::PlayOnline;
  results_ = std::make_unique<GameOverController>(scheduler_, *matchView_, overlay_.Banners(),
                                                  settle ? economy_ : nullptr, backend_, std::move(h));
  results_->SetPlayers(gm_.LocalPlayer(), local_, opponent_);
  results_->SetPostMatchData(winner);
  results_->SetGameplayTime(seconds);
  // The results page hears of a rewarded advertisement finished while it is open.
  AdsManagement::Instance().OnAdCompleted = [this] {
    if (results_) results_->OnAdCompleted();
  };
}

// Leaving an online match ends on the results page with the local player as the loser, while other
// modes go straight home.
void UIManager::LeaveMatch() {
  LogAnalyticsEvent("MatchQuitInBetween",
                    {{"roomID", gm_.GameMode == GameModes::PlayOnline ? std::to_string(gm_.currenRoomId) : "PassNPlay"}});
  if (gm_.GameMode == GameModes::PlayOnline) {
    // Conceding: the opponent, person or computer, wins and the results open at once.
    const Players winner = Other(gm_.LocalPlayer());
    gm_.isGameover = true;
    if (hooks_.disconnectMultiplayer && !gm_.AIEnabled) hooks_.disconnectMultiplayer();
    OpenResults(winner, scheduler_.Clock().Now() - gameStartAt);
    return;
  }
  LoadHome();
}

// loadingHome_ turns away repeated calls for the whole trip and is cleared when the UI scene has
// loaded. The trip is two scheduled waits followed by the load, and the match controllers stay
// alive until the load completes.
void UIManager::LoadHome() {
  if (loadingHome_) return;
  loadingHome_ = true;
  overlay_.ShowLoading(true);
  // LeaveMatch may already have called this hook for a conceded match, so it has to bear a second
  // call.
  if (gm_.GameMode == GameModes::PlayOnline && !gm_.AIEnabled && hooks_.disconnectMultiplayer) {
    hooks_.disconnectMultiplayer();
  }
  scheduler_.After(HOME_WAIT_SECONDS, [this] {
    overlay_.SetNetworkNotice({});
    overlay_.Banners().Clear();
    overlay_.Banners().SetEnabled(false);
    overlay_.ShowLoading(false);
    scheduler_.After(HOME_LOAD_WAIT_SECONDS, [this] {
      // Loading without the additive flag unloads the table scene first and then the old base
      // scene.
      scenes_.Load(Scenes::UI, false, [this] {
        overlay_.HideLoading();
        // The controllers go before OpenMenus, which disposes the match state they refer to.
        // loadingHome_ is cleared before it as well, so the menus open with the way home free
        // again.
        DropMatchScreens();
        loadingHome_ = false;
        OpenMenus();
      });
    });
  });
}

// Scenes go first: a load that completes in this frame builds the HUD or the tutorial, which then
// get their first update in the same frame. The tutorial steps run before their page, so the
// page's update follows what they wrote.
void UIManager::Update(float frameSeconds, const IPointer* pointer) {
  scenes_.Update();
  if (scenes_.IsLoading()) overlay_.SetLoadingProgress(scenes_.Progress());
  if (hud_) hud_->Update(pointer);
  if (tutorial_) tutorial_->Update(frameSeconds, pointer);
  if (tutorialPage_) tutorialPage_->Update(frameSeconds);
}

}  // namespace orv
