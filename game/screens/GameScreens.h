#pragma once
#include <functional>
#include <memory>
#include <vector>

#include "game/audio/AudioController.h"
#include "game/core/Scheduler.h"
#include "game/screens/EconomyAdapters.h"
#include "game/screens/Bootstrap.h"
#include "game/screens/SceneFlow.h"
#include "game/screens/UIManager.h"

namespace orv {

class GameManager;
class VantorelRequest;

// The screens put together for the window: "Bootstrap" with the offline start, then the menus of
// "UI" with the table scenes on top, all on the loop's clock. Nothing here touches a window.
//
// How the window uses it: call Frame once per frame, draw from the View() structs, and route each
// button to the OnBtn.../Btn... method next to the view:
//   Scenes().Base()/Table()         which scenes are up ("UI" plus "GamePlay", "GamePlayMultiplayer"
//                                   or "Tutorial"); OnSceneLoaded/OnSceneUnloaded build the table
//   UI()->View()                    menu pages shown, single page (PageType), table shown
//   UI()->Pager().View()            page 0..4, offline greying, swipe lock, the store's text and
//                                   Back; Swipe(i), OnBtnPage(i), OnBtnBack
//   UI()->PassNPlay()->View()       the two name fields, play and Continue; Player1NameChanged...
//   UI()->Popups().Current()/Slide() the open popup; OnPopupButtonBack
//   UI()->Overlay().View()          loading screen, bar, quote, toast, network notice
//   UI()->Overlay().Banners()       the banner on show (Current while IsShowing)
//   UI()->Profile()                 cue panel, profile and achievements, rewards, name prompt and the
//                                   unlock banner: each View(); OnBtn... (ProfileScreens.h)
//   UI()->Hud()->LeftPanel()/RightPanel().View()  the player panels (PlayerPanelView)
//   UI()->Hud()->View(), MatchOverBanner(), Spin().View()  controls, match-over banner, spin disc;
//                                   OnBtnPausePressed, OnBtnSpinPressed, OnCueHit, OnPotCalled
//   UI()->Pause()->View()           the pause page's settings; OnBtnResume, OnBtnLeave, On...Changed
//   UI()->Results()->View()         the results page (GameOverView); BtnLoadHome, BtnOkPopup...
//   UI()->TutorialPage()->View()    tutorial text, power bar, begin and end screens; BeginBtnPressed
//   Music()->Popup()                the music popup; PlayNextSong, PlayPreviousSong, PauseSong...
class GameScreens {
 public:
  // music is the parsed catalogue; random01 draws in [0, 1) for the playlist's shuffle.
  GameScreens(const IClock& clock, GameManager& gm, ShippedData data, std::vector<MusicData> music,
              std::function<double()> random01, UIHooks hooks = {});
  ~GameScreens();
  GameScreens(const GameScreens&) = delete;
  GameScreens& operator=(const GameScreens&) = delete;

  // Loads "Bootstrap" and starts: offline from the shipped data, or (online) through the whole
  // start-up with the backend; false (see Boot().Error()) when shipped data is bad.
  bool Start(bool online = false);
  // A connectivity probe's result: the menus' online or offline state.
  void OnInternetConnected(bool connected);
  // When the menus open they probe url every everySeconds through the request object in charge
  // (VantorelRequest::Current) and follow its results; an empty url (the default) probes nothing.
  void SetConnectivityProbe(std::string url, float everySeconds);
  // Signed out with no guest account behind: the menus go and the start-up scene runs again
  // (without the splash) to its login screen. Call it between frames, not from the menus' drawing.
  void ReturnToStartup();
  // One frame: due sequences, scene loading, the display. frameSeconds is real frame time.
  void Frame(float frameSeconds, const IPointer* pointer);

  // The screen manager, once "UI" has loaded (null before).
  UIManager* UI() { return ui_.get(); }
  AudioController* Music() { return music_.get(); }
  BootstrapController& Boot() { return boot_; }
  SceneFlow& Scenes() { return scenes_; }
  Scheduler& Sequences() { return scheduler_; }

 private:
  void OnSceneLoaded(const std::string& name);
  void StartProbe();
  void StopProbe();

  Scheduler scheduler_;
  SceneFlow scenes_;
  GameManager& gm_;
  ShippedData data_;
  std::vector<MusicData> tracks_;
  std::function<double()> random_;
  UIHooks hooks_;
  BootstrapController boot_;
  std::unique_ptr<EconomyResults> economy_;
  BackendResults backend_;
  EconomyLoginSync loginSync_;
  bool online_ = false;
  std::unique_ptr<EconomyPassAndPlayFee> fee_;
  std::unique_ptr<AudioController> music_;
  std::unique_ptr<UIManager> ui_;
  unsigned long long loadedHandle_ = 0;
  std::string probeUrl_;
  float probeEvery_ = 0.0f;
  VantorelRequest* probe_ = nullptr;  // the request object probing for the menus
  unsigned long long probeHandle_ = 0;
};

}  // namespace orv
