#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/core/Scheduler.h"
#include "game/screens/GameOverController.h"
#include "game/screens/HUDScreenController.h"
#include "game/screens/PassNPlayController.h"
#include "game/screens/TutorialController.h"
#include "game/screens/TutorialGameplay.h"
#include "game/online/MatchingStatus.h"
#include "game/screens/MultipageController.h"
#include "game/screens/OverlayManager.h"
#include "game/screens/PauseScreenController.h"
#include "game/screens/PopupViewController.h"
#include "game/screens/ProfileScreens.h"
#include "game/screens/SceneFlow.h"
#include "game/screens/ScreenTypes.h"

namespace orv {

class AudioController;
class GameManager;
class GameManagerDisplay;
class MatchDisplayWiring;
class IResultsEconomy;
class IResultsBackend;
class IPassAndPlayFee;

// What the window draws of the menu scene besides the pager, the popups and the overlay.
struct UIView {
  bool menuPagesVisible = true;   // the pager and its pages
  bool menuRendersVisible = true; // the menu camera's picture, the events and pass-and-play pictures
  bool modeButtonsVisible = true;
  PageType singlePage = PageType::None;  // the single page shown around a match
  bool tableVisible = false;      // balls, table and in-match controls
  bool tutorialPageVisible = false;
  int menuSortingOrder = 0;       // 1 while a table scene is shown: the menu canvas draws in front
};

// What the screen manager asks of the parts it does not own; every hook is optional.
struct UIHooks {
  std::function<bool()> synced;                   // login state is Sync; offline when unset
  std::function<void()> removeOnlineConnection;   // pass and play plays without the connection
  std::function<void()> disconnectMultiplayer;    // leaving an online match
  std::function<void()> backToStartup;            // the offline pass-and-play page's Continue
  std::function<std::string()> quote;             // a random loading-screen saying
  HudHooks hud;                                   // resetAimGuide, setPowerSlider, online hooks
  GameOverHooks results;                          // share, rate, friends, rematch messages
  TutorialTableHooks tutorial;                    // the tutorial table's flags and cue
};

// The screen manager of the "UI" scene: opens the menus, holds the pager, the single pages, the
// popups and the overlay, loads a table scene on top of the menus for each match and brings the
// menus back afterwards. It creates each match's display, results page and tutorial with the
// table scene and drops them with it. The window draws the View() structs of the controllers it
// hands out and routes buttons to their OnBtn... methods.
class UIManager final : public IMatchingFeedback {
 public:
  static constexpr float HOME_WAIT_SECONDS = 2.0f;
  static constexpr float HOME_LOAD_WAIT_SECONDS = 1.0f;

  // economy, backend and fee may be null: the results then settle nothing and pass and play is free.
  UIManager(Scheduler& scheduler, SceneFlow& scenes, GameManager& gm, AudioController* music,
            IResultsEconomy* economy, IResultsBackend* backend, IPassAndPlayFee* fee, UIHooks hooks = {});
  ~UIManager();
  UIManager(const UIManager&) = delete;
  UIManager& operator=(const UIManager&) = delete;

  // The menu scene opened: clears the last match, starts the tutorial on a first start, greys the
  // online parts when offline, starts the pager.
  void OpenMenus();
  // Loads a table scene on top of the menus and starts the match's display.
  void LoadGamePlayScene(const std::string& sceneName);
  // Pass and play: Init and SetNames, then "GamePlay".
  void StartGameWithNames(const std::string& name1, const std::string& name2);
  // Online and computer matches: Init and SetNames, then "GamePlayMultiplayer".
  void StartMultiplayerGame(const std::string& name1, const std::string& name2);
  // A match against the computer in the room roomId, the person as PlayerOne; false (with a toast)
  // when the room is unknown or the wallet does not cover its fee.
  bool StartComputerMatch(const PlayerInfo& local, const PlayerInfo& computer, int roomId);
  // Back to the menus: loading screen, 2 s, 1 s, then "UI" alone.
  void LoadHome();
  // Shows one single page (the first three hide every other single page).
  void InitSinglePage(PageType page);
  // Shows a connection status as the network notice: its text, or nothing (cleared) for the
  // statuses without one and for MatchFound.
  void RaiseFeedback(MatchingStatus status) override;

  // Per frame: scene loading, the match display and the tutorial.
  void Update(float frameSeconds, const IPointer* pointer);

  MultipageController& Pager() { return pager_; }
  PopupViewController& Popups() { return popups_; }
  OverlayManager& Overlay() { return overlay_; }
  PassNPlayController* PassNPlay() { return passNPlay_.get(); }
  HUDScreenController* Hud() { return hud_.get(); }
  GameOverController* Results() { return results_.get(); }
  PauseScreenController* Pause() { return pause_.get(); }
  TutorialController* TutorialPage() { return tutorialPage_.get(); }
  TutorialGameplay* Tutorial() { return tutorial_.get(); }
  // The cue panel, profile, rewards, name prompt and unlock banner.
  ProfileScreens& Profile() { return *profile_; }
  const UIView& View() const { return view_; }
  double GameStartAt() const { return gameStartAt; }
  bool IsOffline() const { return pager_.View().offline; }

 private:
  bool Synced() const { return hooks_.synced && hooks_.synced(); }
  void OnTableSceneLoaded(const std::string& sceneName);
  void BuildMatchScreens();
  void BuildTutorial();
  void DropMatchScreens();
  void OpenResults(Players winner, double seconds);
  void LeaveMatch();

  Scheduler& scheduler_;
  SceneFlow& scenes_;
  GameManager& gm_;
  AudioController* music_;
  IResultsEconomy* economy_;
  IResultsBackend* backend_;
  IPassAndPlayFee* fee_;
  UIHooks hooks_;
  MultipageController pager_;
  PopupViewController popups_;
  OverlayManager overlay_;
  std::unique_ptr<ProfileScreens> profile_;
  std::unique_ptr<PassNPlayController> passNPlay_;
  std::unique_ptr<GameManagerDisplay> matchView_;
  std::unique_ptr<HUDScreenController> hud_;
  std::unique_ptr<MatchDisplayWiring> wiring_;
  std::unique_ptr<GameOverController> results_;
  std::unique_ptr<PauseScreenController> pause_;
  std::unique_ptr<TutorialController> tutorialPage_;
  std::unique_ptr<TutorialGameplay> tutorial_;
  unsigned long long tutorialTurnEnd_ = 0, tutorialPot_ = 0;
  PlayerInfo local_, opponent_;
  GameModes lastMode_ = GameModes::None;
  bool lastWasEvent_ = false;
  bool loadingHome_ = false;
  double gameStartAt = 0.0;
  UIView view_;
};

}  // namespace orv
