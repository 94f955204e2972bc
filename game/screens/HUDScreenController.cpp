/*
 * Turns match events into what the match page shows: it fills a view struct that is read through
 * View(), drives the two player panels and queues banners. Init sets the page up by game mode;
 * after each shot OnTurnEnd refreshes the panels and, unless a winner is set, prepares the next
 * turn. Turn changes pass through EnableControls, which keeps the view flags, the global input
 * switch and the hooks in step. Two values steer most choices: myPlayerNumber_, which OnGameStart
 * must set before a turn is displayed, and playerWon, which stops further turns until
 * OnInitComplete clears it.
 */
#include "game/screens/HUDScreenController.h"

#include "game/audio/AudioController.h"
#include "game/core/Easing.h"
#include "game/core/GameInput.h"
#include "game/match/GameProperties.h"
#include "game/account/GameConfig.h"
#include "game/screens/TextFormat.h"

namespace orv {
namespace {
// Whatever is not PlayerOne, including None, maps to PlayerOne, so callers that can hold None must
// test for it first.
Players Other(Players p) { return p == Players::PlayerOne ? Players::PlayerTwo : Players::PlayerOne; }
}  // namespace

HUDScreenController::HUDScreenController(Scheduler& scheduler, IMatchForDisplay& match, NotificationQueue& banners,
                                         HudHooks hooks)
    : scheduler_(scheduler),
      match_(match),
      banners_(banners),
      hooks_(std::move(hooks)),
      player1(std::make_unique<PlayerController>(scheduler, match, Players::PlayerOne)),
      player2(std::make_unique<PlayerController>(scheduler, match, Players::PlayerTwo)),
      spin_(scheduler) {
  // Both panels report to one handler, so OnTimerExpire does not learn whose clock ran out.
  player1->onTimerExpire = [this] { OnTimerExpire(); };
  player2->onTimerExpire = [this] { OnTimerExpire(); };
}

const PlayerController& HUDScreenController::LeftPanel() const {
  if (match_.GameMode() == GameModes::PassAndPlay) return *player1;
  return myPlayerNumber_ == Players::PlayerTwo ? *player2 : *player1;
}

const PlayerController& HUDScreenController::RightPanel() const {
  // Compares addresses rather than player numbers, so the right panel is the one LeftPanel did not
  // choose, whatever the mode.
  return &LeftPanel() == player1.get() ? *player2 : *player1;
}

void HUDScreenController::Init() {
  if (hooks_.setInGame) hooks_.setInGame(true);
  const GameModes mode = match_.GameMode();
  player1->Start(mode);
  player2->Start(mode);
  // Two people share the device here, so there is no local player or opponent to fill in: names
  // come from the match, the controls start enabled, and OnGameStart is not called.
  if (mode == GameModes::PassAndPlay) {
    player1->SetName(match_.PlayerName(Players::PlayerOne));
    player2->SetName(match_.PlayerName(Players::PlayerTwo));
    view_.stickControlsVisible = true;
    view_.spinButtonInteractable = true;
    view_.powerSliderInteractable = true;
    view_.spinSocketWhite = true;
    view_.voiceControlsVisible = false;
    view_.prizeVisible = false;
    GameInput::Inactive = false;
    if (hooks_.setPowerSlider) hooks_.setPowerSlider(true);
    return;
  }
  if (match_.AIEnabled()) {
    // Must come before the turn begins, because BeginTurnDisplay compares the player on turn with
    // the number stored here.
    OnGameStart(Players::PlayerOne);
    // The computer match starts with the person's turn.
    if (hooks_.onlineTurnBegin) {
      hooks_.onlineTurnBegin(Players::PlayerOne);
    } else {
      match_.OnTurnStart(Players::PlayerOne);
      BeginTurnDisplay(Players::PlayerOne);
    }
  }
}

void HUDScreenController::OnGameStart(Players myPlayerNumber) {
  const int prize = hooks_.roomPrize ? hooks_.roomPrize() : 0;
  view_.prizeText = FormatThousands(prize);
  view_.prizeVisible = !match_.IsTournament();
  view_.voiceControlsVisible = OnlineBetweenPeople();
  // Normalises the number so that None becomes PlayerOne. It has to be stored before LocalPanel
  // and OpponentPanel are used below, since both pick their panel by it.
  myPlayerNumber_ = myPlayerNumber == Players::PlayerTwo ? Players::PlayerTwo : Players::PlayerOne;
  PlayerController& mine = LocalPanel();
  mine.SetProfile(local_.picture);
  mine.SetLevel(local_.level);
  mine.SetName(local_.name);
  mine.SetChatButtonVisible(true);
  PlayerController& theirs = OpponentPanel();
  // An empty picture means there is none to show, so the panel keeps the one it has.
  if (!opponent_.picture.empty()) theirs.SetProfile(opponent_.picture);
  theirs.SetLevel(opponent_.level);
  theirs.SetName(opponent_.name);
  theirs.SetChatButtonVisible(false);
}

void HUDScreenController::BeginTurnDisplay(Players player) {
  // Closes a pocket call left open by the turn before; it is reopened below only if this turn
  // needs one.
  CallForPot(false);
  if (player == myPlayerNumber_) {
    if (!banners_.IsShowing()) banners_.Enqueue("It's your turn");
    // With seven balls down the player's group is finished and only the 8 is left. If the room
    // wants the pocket named, this returns without enabling the controls; OnPotCalled does that
    // once the pocket is chosen.
    if (match_.BallsPocketed(player).size() >= 7 && match_.RoomRequiresPocketCall()) {
      CallForPot(true);
      SetTurn(player);
      return;
    }
    EnableControls(true);
  } else {
    EnableControls(false);
  }
  SetTurn(player);
}

void HUDScreenController::EnableControls(bool enable) {
  if (hooks_.resetAimGuide) hooks_.resetAimGuide();
  view_.spinButtonInteractable = enable;
  view_.powerSliderInteractable = enable;
  view_.stickControlsVisible = enable;
  // The flag is global and inverted: true blocks input. It must change together with the view
  // flags, or the controls would look usable while input is ignored, or the reverse.
  GameInput::Inactive = !enable;
  if (hooks_.setPowerSlider) hooks_.setPowerSlider(enable);
  if (hooks_.setAimControls) hooks_.setAimControls(enable);
  view_.spinSocketWhite = enable;
  // Sounds on every enabling call, even if the controls were already on, so an extra call is
  // audible.
  if (enable) AudioController::PlayUISFX(0);
}

void HUDScreenController::SetTurn(Players player) {
  Panel(player).SetMyTurn(true);
  Panel(Other(player)).SetMyTurn(false);
}

void HUDScreenController::StopMyTurn(Players player) { Panel(player).SetMyTurn(false); }

bool HUDScreenController::IsMyTurn() const { return match_.CurrentTurn() == myPlayerNumber_; }

void HUDScreenController::CallForPot(bool enable) {
  match_.SetCall8BallPot(enable);
  view_.callPotTextVisible = enable;
}

void HUDScreenController::OnPotCalled() {
  view_.callPotTextVisible = false;
  EnableControls(true);
}

void HUDScreenController::OnTimerExpire() {
  if (hooks_.onlineTimerExpire) hooks_.onlineTimerExpire();
}

void HUDScreenController::OnCueHit(float, float) {
  view_.stickControlsVisible = false;
  // Only pass and play switches input off here; in the other modes the stick controls are hidden
  // and the rest is left as it was.
  if (PassAndPlay()) EnableControls(false);
}

void HUDScreenController::OnShowCue(bool show) { view_.stickControlsVisible = show; }

void HUDScreenController::OnMessageSent(const std::string& text) { LocalPanel().EnableReceivedMessage(text); }
void HUDScreenController::EnableRecievedMessage(const std::string& text) { OpponentPanel().EnableReceivedMessage(text); }
void HUDScreenController::OnEmojiSent(const std::string& emoji) { LocalPanel().EnableReceivedEmoji(emoji); }
void HUDScreenController::EnableRecievedEmoji(const std::string& emoji) { OpponentPanel().EnableReceivedEmoji(emoji); }

void HUDScreenController::OnMultiplayerConnecting(const std::string& text) {
  view_.connectingCoverVisible = true;
  view_.connectingText = text;
}

void HUDScreenController::OnConnectionComplete() { view_.connectingCoverVisible = false; }

void HUDScreenController::StopMatching() {
  // The text is chosen when the delay ends, not now, so a player number set by OnGameStart in the
  // meantime is the one announced.
  scheduler_.After(STOP_MATCHING_SECONDS, [this] {
    view_.connectingCoverVisible = false;
    banners_.Enqueue(myPlayerNumber_ == Players::PlayerOne ? "You are PLAYER 1" : "You are PLAYER 2");
  });
}

void HUDScreenController::SetOpponentVoiceLevel(int level) {
  // Clamps before scaling so the result stays within 0 to 1: 300 gives 1.0, -5 gives 0.0 and 51
  // gives 0.2.
  view_.opponentVoiceLevel = static_cast<float>(level < 0 ? 0 : (level > 255 ? 255 : level)) / 255.0f;
}

void HUDScreenController::OnInitComplete() {
  // Must be cleared for a new match, because OnTurnEnd prepares no next turn while a winner is
  // set.
  playerWon = Players::None;
  isBallTypeFlyerShown = false;
  banner_ = MatchOverBannerView{};
}

void HUDScreenController::OnTurnEnd(Players) {
  if (hooks_.resetAimGuide) hooks_.resetAimGuide();
  spin_.Reset();

  for (Players p : {Players::PlayerOne, Players::PlayerTwo}) {
    // The type is None until groups are assigned, and the panel then has no rack to fill.
    const BallType g = match_.GetBallType(p);
    if (g != BallType::None) Panel(p).SetBallData(g, match_.BallsPocketed(p), match_.ShotPocketedBalls());
  }

  const Players turn = match_.CurrentTurn();
  // Announces the groups once per match, at the first turn end where the player on turn has one.
  // Pass and play names that player; the other modes tell the local player their own group,
  // whoever is on turn.
  if (!isBallTypeFlyerShown && turn != Players::None && match_.GetBallType(turn) != BallType::None) {
    isBallTypeFlyerShown = true;
    if (PassAndPlay()) {
      const std::string who = turn == Players::PlayerOne ? "Player 1 is " : "Player 2 is ";
      banners_.Enqueue(who + ToLowerAscii(std::string(GameProperties::GetStringFor(match_.GetBallType(turn)))));
    } else {
      banners_.Enqueue("You are " + ToLowerAscii(std::string(GameProperties::GetStringFor(match_.GetBallType(myPlayerNumber_)))));
    }
  }

  if (playerWon != Players::None) return;  // the last shot of the match: no next turn
  // A match between two people online takes neither branch, so nothing here starts its next turn.
  if (match_.GameMode() == GameModes::PassAndPlay || match_.GameMode() == GameModes::Practice) {
    // EnableControls plays the turn sound.
    EnableControls(true);
  } else if (match_.AIEnabled()) {
    if (hooks_.onlineTurnBegin) {
      hooks_.onlineTurnBegin(turn);
    } else {
      match_.OnTurnStart(turn);
      BeginTurnDisplay(turn);
    }
  }
}

std::string HUDScreenController::BallInHandName(Players other) const {
  if (PassAndPlay()) return other == Players::PlayerOne ? GameConfig::Instance().Player1Name() : GameConfig::Instance().Player2Name();
  return other == myPlayerNumber_ ? local_.name : opponent_.name;
}

void HUDScreenController::OnPassMessage(const std::string& text, FoulTypes foul, Players player) {
  banners_.Enqueue(text);
  // `player` is the one who fouled, so the other is named: a foul by PlayerOne announces
  // PlayerTwo. Pocketing an opponent's ball gives no ball in hand.
  if (foul != FoulTypes::None && foul != FoulTypes::PocketingOpponentBall && player != Players::None) {
    banners_.Enqueue(BallInHandName(Other(player)) + " has a ball in hand");
  }
}

void HUDScreenController::OnGameOver(Players winner) {
  playerWon = winner;
  // In every other case the text stays as it was, which is "GAME OVER" after OnInitComplete.
  if (!PassAndPlay() && winner == myPlayerNumber_) banner_.text = "YOU WIN!";
  banner_.visible = true;
  banner_.scale = BANNER_START_SCALE;
  banner_.textAlpha = 0.0f;
  EnableControls(false);
  // The scale runs from 5 to 1: the curve gives 0 at the start, so 5 - 4 * 0 = 5, and 1 at the
  // end, so 5 - 4 * 1 = 1.
  scheduler_.Tween(BANNER_IN_SECONDS, [this](float t) {
    // Unclamped: the ease-in-back curve dips below 0 and overshoots the start size a little.
    banner_.scale = BANNER_START_SCALE + (1.0f - BANNER_START_SCALE) * Easing::InBack(t);
    banner_.textAlpha = t;
  });
  // The banner needs 0.5 of these 3 seconds and then stands still for 2.5. The clock is read when
  // the task runs, so the seconds played include this delay.
  scheduler_.After(RESULTS_DELAY_SECONDS, [this, winner] {
    player1->GameOver();
    player2->GameOver();
    if (hooks_.openResults) hooks_.openResults(winner, scheduler_.Clock().Now() - gameStartAt_);
  });
}

void HUDScreenController::OnBtnPausePressed() {
  match_.SetPaused(true);
  if (hooks_.openPausePage) hooks_.openPausePage();
}

void HUDScreenController::OnBtnSpinPressed() {
  if (view_.spinButtonInteractable) spin_.Open();
}

void HUDScreenController::Update(const IPointer* pointer) {
  player1->Update();
  player2->Update();
  // The pointer may be null, and the selector is fed only while it is open; the panels update in
  // either case.
  if (pointer && spin_.IsOpen()) spin_.Update(*pointer);
}

}  // namespace orv
