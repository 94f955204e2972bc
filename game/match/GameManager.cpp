/*
 * Runs one match at a time, from Init to Dispose. OnTurnStart clears the shot record, the table's
 * reports fill it, and OnTurnEnd has it judged, then either ends the match or scores the shot,
 * settles whose turn it is and decides on ball in hand. The records exist only between Init and
 * Dispose, so the turn methods test for them before use. Results leave through the callback lists,
 * whose handlers may call back into this object.
 */
#include "game/match/GameManager.h"

#include "game/account/GameConfig.h"
#include "game/core/GameInput.h"
#include "game/match/RuleManager.h"
#include "game/match/ScoreManager.h"
#include "game/match/TurnInfoHelper.h"
#include "game/platform/Device.h"
#include "game/shot/RayManager.h"
#include "game/platform/Log.h"

namespace orv {
namespace {

// After a match the screen may sleep again once this many seconds have passed.
constexpr float SCREEN_SLEEP_DELAY = 37.0f;

std::unique_ptr<GameManager>& InstanceSlot() {
  static std::unique_ptr<GameManager> instance;
  return instance;
}

Players Other(Players player) { return player == Players::PlayerOne ? Players::PlayerTwo : Players::PlayerOne; }

}  // namespace

GameManager* GameManager::Instance() {
  auto& slot = InstanceSlot();
  if (!slot) slot = std::make_unique<GameManager>();
  return slot.get();
}

void GameManager::ResetInstance() { InstanceSlot() = std::make_unique<GameManager>(); }

void GameManager::Init() {
  Device().KeepScreenAwake(true, 0.0f);
  turnManager_ = std::make_unique<TurnManager>();
  if (GameMode == GameModes::PassAndPlay) turnManager_->Init();
  turnInfo_ = std::make_unique<TurnInfo>();
  player1_ = std::make_unique<PlayerProfile>(Players::PlayerOne);
  player2_ = std::make_unique<PlayerProfile>(Players::PlayerTwo);
  isBreak = true;
  breakData_ = std::make_unique<BreakData>();
  // A match set up again without Dispose in between starts from a clean rule state.
  isGameover = false;
  isBallTypeAssigned = false;
  assignedBallInthisTurn = false;
  ball8PocketId = PocketId::None;
  call8BallPot = false;
  selectedPocket = 0;
  lastRule_ = Rule::Legal();
  // Raised once the records and flags are in place, so handlers find a prepared match. The two
  // settings below follow it and overwrite whatever a handler did to them.
  OnInitComplete.Raise();
  turnInfo_->timeElasped = 0.0f;
  GameInput::MoveCueBall = true;  // the breaker may place the cue ball
}

void GameManager::SetNames(const std::string& name1, const std::string& name2) {
  if (!player1_ || !player2_) {
    Log().Error("GameManager.SetNames before Init");
    return;
  }
  player1_->PlayerName = name1;
  player2_->PlayerName = name2;
}

// AIEnabled, isTutorialOn, spinCount and tournamentLB are cleared here and have to be set again
// for a next match that needs them. GameMode, currenRoomId, isTournament and TournamentId stay.
void GameManager::Dispose() {
  Device().KeepScreenAwake(false, SCREEN_SLEEP_DELAY);
  isBreak = false;
  isPaused = false;
  isGameover = false;
  assignedBallInthisTurn = false;
  isBallTypeAssigned = false;
  isTutorialOn = false;
  call8BallPot = false;
  AIEnabled = false;
  spinCount = 0;
  tournamentLB.clear();
  turnInfo_.reset();
  turnManager_.reset();
  player1_.reset();
  player2_.reset();
  breakData_.reset();
  GameInput::Reset();
  RayManager::ForceRecompute();
  OnDispose.Raise();
}

void GameManager::OnTurnStart(Players player) {
  if (!turnInfo_ || !turnManager_) {
    Log().Error("GameManager.OnTurnStart outside a match");
    return;
  }
  if (player != Players::PlayerOne && player != Players::PlayerTwo) {
    Log().Error("GameManager.OnTurnStart without a player");
    return;
  }
  assignedBallInthisTurn = false;
  // A called pocket lasts for one turn, so SetSelectedPocket has to come after this call.
  selectedPocket = 0;
  turnInfo_->Reset();
  if (isBreak) {
    const bool passAndPlay = GameMode == GameModes::PassAndPlay;
    // True when the breaker plays on this device: either player in pass-and-play, only the local
    // one online.
    const bool onThisDevice = passAndPlay || (IsOnline() && player == LocalPlayer());
    if (onThisDevice) OnMoveCueBallByHand.Raise();
    std::string text;
    if (passAndPlay) {
      text = DisplayName(player) + " is breaking";
    } else if (player == LocalPlayer()) {
      text = "You are breaking! All the best";
    } else {
      text = DisplayName(player) + " is breaking";
    }
    PassMessage.Raise(text, FoulTypes::None, player);
  }
  // Set last: while the handlers above run, CurrentTurn still gives the previous player.
  turnManager_->setCurrentTurn(player);
}

bool GameManager::EndMatch(Players winner) {
  if (!turnInfo_ || isGameover || (winner != Players::PlayerOne && winner != Players::PlayerTwo)) return false;
  // Set before the raise, so a handler that calls EndMatch again gets false and OnGameOver is not
  // raised twice for one match.
  isGameover = true;
  OnGameOver.Raise(winner);
  return true;
}

bool GameManager::OnTurnEnd(Players player, bool timerExpire) {
  if (!turnInfo_ || !turnManager_ || !player1_ || !player2_) {
    Log().Error("GameManager.OnTurnEnd outside a match");
    return false;
  }
  if (isGameover) return false;  // the match is decided; a late shot end changes nothing
  if (player != Players::PlayerOne && player != Players::PlayerTwo) {
    Log().Error("GameManager.OnTurnEnd without a player");
    return false;
  }
  // Judged before AssignScore, so permission for the 8 rests on the records as they stand before
  // this shot is scored.
  const Rule rule =
      RuleManager::CheckRule(*turnInfo_, isBreak, GetBallType(player), AllowedToPot8Ball(player), assignedBallInthisTurn);
  lastRule_ = rule;
  bool passed = false;
  // Call this once per shot: on the break it also re-racks the dropped 8.
  if (CheckForGameOver()) {
    // All three conditions are needed to win. If PlayerOne is on the 8 and drops it into the
    // called pocket but fouls on the same shot, rule.valid is false and PlayerTwo wins.
    const bool shooterWins = AllowedToPot8Ball(player) && rule.valid && Is8BallPocketedInCalledPot();
    const Players winner = shooterWins ? player : Other(player);
    // The deciding shot skips AssignScore, so the local player's online pots are added here.
    if (IsOnline() && player == LocalPlayer()) {
      GetPlayerProfileForPlayer(player)->IncrementBallsPocketedByMe(TurnInfoHelper::GetNoOfBallsPocketed(*turnInfo_, true));
    }
    EndMatch(winner);
  } else {
    passed = TurnManager::TurnEnd(*turnInfo_, rule);
    ScoreManager::AssignScore(*turnInfo_, *player1_, *player2_, *GetPlayerProfileForPlayer(player), GameMode, isBreak);
    if (passed) turnManager_->ChangeTurn();
    // Cleared only after AssignScore, which still needs to know that this shot was the break.
    if (isBreak && !timerExpire) isBreak = false;  // a break that ran out of time is still to be played
    // Pocketing an opponent's ball is the one foul without ball in hand or banner; FoulMessage has
    // no text for it either.
    if (rule.valid || rule.foulType == FoulTypes::PocketingOpponentBall) {
      GameInput::MoveCueBall = false;
    } else {
      PassMessage.Raise(GetRuleString(rule.foulType, player, GetBallType(player)), rule.foulType, player);
      GameInput::MoveCueBall = true;
      // The hand marker shows on the device of the incoming player.
      if (GameMode == GameModes::PassAndPlay || (IsOnline() && player != LocalPlayer())) OnMoveCueBallByHand.Raise();
    }
  }
  // A handler here or of OnGameOver may call Dispose, which frees turnInfo_; hence the second null
  // test below.
  OnTurnEndAction.Raise(player);
  // Online between people the next OnTurnStart clears the record and the online layer keeps the clock.
  if (!IsOnlineAgainstPerson() && turnInfo_) {
    turnInfo_->Reset();
    turnInfo_->timeElasped = 0.0f;
    assignedBallInthisTurn = false;
  }
  return passed;
}

void GameManager::OnTutorialShotTaken() { OnTurnEndAction.Raise(Players::PlayerOne); }

void GameManager::DisableMoveCueBallByHand() {
  GameInput::MoveCueBall = false;
  OnDisableMoveCueBallByHand.Raise();
}

void GameManager::SetCurrentTurn(int turn) {
  if (!turnManager_) {
    Log().Error("GameManager.SetCurrentTurn outside a match");
    return;
  }
  // Only the low bit counts, so a running turn number works too: 4 gives PlayerOne, 5 gives
  // PlayerTwo.
  turnManager_->setCurrentTurn((turn & 1) ? Players::PlayerTwo : Players::PlayerOne);
}

void GameManager::SetSelectedPocket(int index) {
  if (index < 0 || index > 5) {
    Log().Error("GameManager.SetSelectedPocket: pocket index out of range");
    return;
  }
  // Shifted by one because 0 means no pocket called: index 0 is stored as 1, index 5 as 6.
  selectedPocket = index + 1;
  call8BallPot = false;
}

Players GameManager::CurrentTurn() const { return turnManager_ ? turnManager_->CurrentTurn() : Players::None; }

BallType GameManager::currentTurnBallType() const {
  if (!turnManager_) return player2_ ? player2_->PlayerBallType : BallType::None;
  return GetBallType(turnManager_->CurrentTurn());
}

PlayerProfile* GameManager::GetPlayerProfileForPlayer(Players player) {
  return player == Players::PlayerOne ? player1_.get() : player2_.get();
}

const PlayerProfile* GameManager::GetPlayerProfileForPlayer(Players player) const {
  return player == Players::PlayerOne ? player1_.get() : player2_.get();
}

Players GameManager::LocalPlayer() const {
  // Against the computer the person is PlayerOne, even if a localPlayer source is set.
  if (AIEnabled || !playerSource.localPlayer) return Players::PlayerOne;
  return playerSource.localPlayer();
}

std::string GameManager::DisplayName(Players player) const {
  if (GameMode == GameModes::PassAndPlay) {
    if (playerSource.passAndPlayName) return playerSource.passAndPlayName(player);
    // The names entered on the pass-and-play page, which may differ from those given to SetNames.
    return player == Players::PlayerOne ? GameConfig::Instance().Player1Name() : GameConfig::Instance().Player2Name();
  }
  // Outside pass-and-play an injected name wins, then the one from SetNames, and last "Player 1"
  // or "Player 2", which also serves when no match is set up.
  const bool local = player == LocalPlayer();
  if (local && playerSource.localName) return playerSource.localName();
  if (!local && playerSource.opponentName) return playerSource.opponentName();
  const PlayerProfile* profile = GetPlayerProfileForPlayer(player);
  if (profile && !profile->PlayerName.empty()) return profile->PlayerName;
  return "Player " + std::to_string(static_cast<int>(player) + 1);
}

}  // namespace orv
