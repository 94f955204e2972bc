#pragma once
#include <functional>
#include <memory>
#include <string>

#include "game/core/Enums.h"
#include "game/core/Scheduler.h"
#include "game/match/FoulTypes.h"
#include "game/match/IMatchForDisplay.h"
#include "game/match/PlayerController.h"
#include "game/match/SpinSelector.h"
#include "game/screens/NotificationQueue.h"

namespace orv {

// A player as the match display shows them.
struct PlayerInfo {
  std::string name;
  int level = 1;
  std::string picture;  // picture resource; empty when none can be shown
};

// The match-over banner: scales in from 5 times its size while its text fades in.
struct MatchOverBannerView {
  bool visible = false;
  std::string text = "GAME OVER";
  float scale = 1.0f;
  float textAlpha = 0.0f;
};

// What the window draws of the match page besides the two panels, the spin selector and the
// banner queue. Buttons call the OnBtn... methods.
struct HudView {
  bool stickControlsVisible = false;   // the stick, the power slider and the spin button
  bool spinButtonInteractable = false;
  bool powerSliderInteractable = false;
  bool spinSocketWhite = false;        // grey while the controls are off
  bool prizeVisible = false;
  std::string prizeText;               // the room's prize, "10,000"
  bool voiceControlsVisible = false;   // microphone, speaker and voice level
  bool callPotTextVisible = false;     // the pocket call for the 8 is open
  bool connectingCoverVisible = false;
  std::string connectingText;
  bool waitingForOpponent = false;     // the status line shows WaitingforOpponent
  float opponentVoiceLevel = 0.0f;     // 0..1
  bool isMusicPanelOpen = false;       // the music panel (songs, next, previous, pause)
};

// What the match page asks of the rest of the game; every hook is optional.
struct HudHooks {
  std::function<void()> resetAimGuide;            // the guide recomputes from scratch
  std::function<void(bool)> setPowerSlider;       // interactable or not; the slider returns to zero
  std::function<void(bool)> setAimControls;       // the stick and the guide drawn as usable or dimmed
  std::function<void()> openPausePage;
  std::function<void(Players, double)> openResults;  // winner, seconds played
  // Online and computer matches: the online layer's turn begin. Without it the page starts the
  // computer match's turns itself (OnTurnStart and the turn display).
  std::function<void(Players)> onlineTurnBegin;
  std::function<void()> onlineTimerExpire;        // an online turn ran out on this device
  std::function<void(bool)> setInGame;            // the configuration's in-match flag
  std::function<int()> roomPrize;                 // the prize of the match's room
};

// The logic of the match page: fills the two panels, reacts to the end of every shot (racks,
// group banner, spin reset, the next turn), switches the aiming controls per turn, runs the spin
// selector, routes chat bubbles and, when the match ends, plays the match-over banner and then
// opens the results page.
class HUDScreenController {
 public:
  static constexpr float BANNER_IN_SECONDS = 0.5f;
  static constexpr float BANNER_START_SCALE = 5.0f;
  static constexpr float RESULTS_DELAY_SECONDS = 3.0f;
  static constexpr float STOP_MATCHING_SECONDS = 5.0f;

  HUDScreenController(Scheduler& scheduler, IMatchForDisplay& match, NotificationQueue& banners, HudHooks hooks = {});

  // Online and computer matches: who plays on this device and who the opponent is.
  void SetLocalPlayer(const PlayerInfo& info) { local_ = info; }
  void SetOpponent(const PlayerInfo& info) { opponent_ = info; }
  // Engine time at which the table scene finished loading.
  void SetGameStartAt(double seconds) { gameStartAt_ = seconds; }

  // The page's start, once the table scene has loaded.
  void Init();
  // Fills the panels for an online or computer match; myPlayerNumber is the local player.
  void OnGameStart(Players myPlayerNumber);
  // The turn display of every turn begin in online and computer matches.
  void BeginTurnDisplay(Players player);
  void EnableControls(bool enable);
  // Marks the panel of `player` as on turn (and the other as not).
  void SetTurn(Players player);
  void StopMyTurn(Players player);
  bool IsMyTurn() const;
  // Opens or closes the pocket call for the 8.
  void CallForPot(bool enable);
  // The pocket was called: the call text hides and aiming is enabled.
  void OnPotCalled();
  void OnTimerExpire();
  void OnCueHit(float pull, float maxValue);
  void OnShowCue(bool show);

  // Chat: sent by the local player to the local panel, received to the opponent's.
  void OnMessageSent(const std::string& text);
  void EnableRecievedMessage(const std::string& text);
  void OnEmojiSent(const std::string& emoji);
  void EnableRecievedEmoji(const std::string& emoji);

  void OnMultiplayerConnecting(const std::string& text);
  void OnConnectionComplete();
  void StopMatching();
  void SetWaitingForOpponent(bool waiting) { view_.waitingForOpponent = waiting; }
  // Opponent's voice level 0..255.
  void SetOpponentVoiceLevel(int level);

  // Match controller callbacks.
  void OnInitComplete();
  void OnTurnEnd(Players player);
  void OnGameOver(Players winner);
  void OnPassMessage(const std::string& text, FoulTypes foul, Players player);

  // Buttons.
  void OnBtnPausePressed();
  void OnBtnSpinPressed();
  // Opens or closes the music panel; its buttons go to the AudioController.
  void OnBtnMusicPanel() { view_.isMusicPanelOpen = !view_.isMusicPanelOpen; }

  // Per frame: the panels and the spin selector.
  void Update(const IPointer* pointer);

  PlayerController& Panel(Players p) { return p == Players::PlayerTwo ? *player2 : *player1; }
  // The panel on the left of the screen: PlayerOne in pass and play, the local player online.
  const PlayerController& LeftPanel() const;
  const PlayerController& RightPanel() const;
  SpinSelector& Spin() { return spin_; }
  const HudView& View() const { return view_; }
  const MatchOverBannerView& MatchOverBanner() const { return banner_; }
  Players PlayerWon() const { return playerWon; }
  Players LocalPlayer() const { return myPlayerNumber_; }

 private:
  bool PassAndPlay() const { return match_.GameMode() == GameModes::PassAndPlay; }
  bool OnlineBetweenPeople() const { return match_.GameMode() == GameModes::PlayOnline && !match_.AIEnabled(); }
  PlayerController& LocalPanel() { return Panel(myPlayerNumber_); }
  PlayerController& OpponentPanel() { return Panel(myPlayerNumber_ == Players::PlayerOne ? Players::PlayerTwo : Players::PlayerOne); }
  std::string BallInHandName(Players other) const;

  Scheduler& scheduler_;
  IMatchForDisplay& match_;
  NotificationQueue& banners_;
  HudHooks hooks_;
  std::unique_ptr<PlayerController> player1, player2;
  SpinSelector spin_;
  PlayerInfo local_, opponent_;
  Players myPlayerNumber_ = Players::PlayerOne;
  Players playerWon = Players::None;
  bool isBallTypeFlyerShown = false;
  double gameStartAt_ = 0.0;
  HudView view_;
  MatchOverBannerView banner_;
};

}  // namespace orv
