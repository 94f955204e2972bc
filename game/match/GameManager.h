#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "game/core/CallbackList.h"
#include "game/core/Enums.h"
#include "game/match/FoulTypes.h"
#include "game/match/MatchPlayerSource.h"
#include "game/match/PlayerProfile.h"
#include "game/match/Rule.h"
#include "game/match/TurnInfo.h"
#include "game/match/TurnManager.h"
#include "game/shot/IMatchFlow.h"
#include "game/shot/IStickMatch.h"

namespace orv {

// The one match controller: holds the state of the match being played, records the table's
// reports, judges each shot with the eight-ball rules, starts and ends turns and announces what
// happened through its callback lists. It outlives matches: Init prepares one, Dispose clears it.
class GameManager : public IMatchFlow, public IStickMatch {
 public:
  GameManager() = default;
  GameManager(const GameManager&) = delete;
  GameManager& operator=(const GameManager&) = delete;

  // The process-wide controller, created on first use.
  static GameManager* Instance();
  // Replaces the process-wide controller with a fresh one (tests); earlier pointers dangle.
  static void ResetInstance();

  // ---- Match options, set by the menus and read by later parts ----
  GameModes GameMode = GameModes::None;
  bool AIEnabled = false;     // the opponent is the computer (PlayerTwo)
  bool isTutorialOn = false;  // the tutorial runs: reports are not recorded
  bool isPaused = false;      // the pause page is open; aiming input is ignored
  int spinCount = 0;          // online strokes played with spin above 0.2 on an axis
  int currenRoomId = 0;
  bool isTournament = false;
  std::string TournamentId;
  std::string tournamentLB;

  // ---- Rule state of the match ----
  bool isBreak = false;                   // the next judged shot is the break
  bool isBallTypeAssigned = false;        // groups are assigned
  bool assignedBallInthisTurn = false;    // groups were assigned during the current shot
  PocketId ball8PocketId = PocketId::None;
  bool call8BallPot = false;              // the pocket choice for the 8 is open
  int selectedPocket = 0;                 // called pocket as a PocketId value, 0 when none
  bool isGameover = false;                // the match has ended; the table stops judging

  // ---- Injected sources ----
  MatchPlayerSource playerSource;  // display names and the player on this device
  // Puts every ball of the table being played back on its rack spot (the 8 dropped on the break).
  // Set by the owner of that table for as long as it lives.
  std::function<void()> reRack;

  // ---- Callback lists ----
  CallbackList<> OnInitComplete;
  CallbackList<Players> OnTurnEndAction;  // the shooter, after every judged shot
  CallbackList<Players> OnGameOver;       // the winner
  CallbackList<> OnMoveCueBallByHand;
  CallbackList<> OnDisableMoveCueBallByHand;
  CallbackList<const std::string&, FoulTypes, Players> PassMessage;  // text, foul, player
  CallbackList<> OnTutorialComplete;
  // Raised by Dispose after the input state and the aim guide's rotation are reset, for any other
  // per-match state of the table scene.
  CallbackList<> OnDispose;

  // ---- Match lifecycle ----
  // Prepares a match: new records, break pending, ball in hand for the breaker.
  void Init();
  // Names shown for PlayerOne and PlayerTwo.
  void SetNames(const std::string& name1, const std::string& name2);
  // Clears the per-match state when the menus come back; the match options above survive.
  void Dispose();
  // A turn begins for player: clears the shot record and announces the break.
  void OnTurnStart(Players player);
  // Judges player's shot (timerExpire: the turn ran out of time); returns whether the turn passed.
  bool OnTurnEnd(Players player, bool timerExpire) override;
  // Ends the match in progress with winner without a judged shot (a forfeit): the table stops
  // judging and OnGameOver is raised as for a decided match. False, doing nothing, outside a
  // match, once the match is over, or without a player.
  bool EndMatch(Players winner);
  // A tutorial stroke ended: OnTurnEndAction(PlayerOne), nothing judged.
  void OnTutorialShotTaken() override;

  // ---- Table reports (ignored while the tutorial runs or outside a match) ----
  // An object ball started to move; the cue ball is never listed.
  void OnBallMoved(BallId ball) override;
  // A ball touched a cushion, a jaw or a pocket wall.
  void OnBallHitRail(BallId ball) override;
  // The moving ball1 touched ball2.
  void OnBallToBallContact(BallId ball1, BallId ball2) override;
  // A ball dropped: the 8's pocket, the break record or the group assignment, then the record.
  void OnPocketed(BallId ball, PocketId pocket) override;
  bool IsBreak() const override { return isBreak; }
  bool IsPaused() const override { return isPaused; }
  bool Call8BallPot() const override { return call8BallPot; }
  const std::vector<BallId>& ShotPocketedBalls() const override;
  const std::vector<BallId>& ShotMovedBalls() const override;
  const std::vector<BallId>& ShotRailHitBalls() const override;
  const std::vector<BallContactPair>& ShotBallContactPairs() const override;
  bool AssignedBallInThisTurn() const override { return assignedBallInthisTurn; }
  const BreakData& GetBreakData() const override;
  // Empties the shot record; a group assignment made during the discarded shot is undone with it.
  void OverrideTurnInfo() override;
  // Open table again: no groups, no scores, not assigned in this shot.
  void UndoBallTypeAssignment() override;
  // Reports the received lists again in order; takes over the received break record during the break.
  void OverrideMovedRailContactPairBalls(const std::vector<BallId>& movedBalls, const std::vector<BallId>& railHitBalls,
                                         const std::vector<BallContactPair>& contactPairs,
                                         const BreakData& breakData) override;

  // ---- Turn timer, seconds; nothing happens outside a match ----
  // Adds seconds to the time used of the turn.
  void SetTimeElapsedIncremental(float seconds) override;
  // Sets the time used of the turn.
  void SetTimeElapsed(float seconds);
  // The time used of the turn back to 0.
  void ResetTimeElasped();
  // Time used of the turn; 0 outside a match.
  float GetTimeElapsed() const override;
  // The offline turn clock has run past TurnTime.
  bool TurnTimeExpired() const;

  // ---- Turn and ball in hand ----
  // Ball in hand ends with the stroke: MoveCueBall off, OnDisableMoveCueBallByHand.
  void DisableMoveCueBallByHand() override;
  // Sets the turn to the low bit of turn (0 PlayerOne, 1 PlayerTwo).
  void SetCurrentTurn(int turn);
  // Calls pocket index 0..5 for the 8 (stored as PocketId index + 1) and closes the pocket choice;
  // other values are refused.
  void SetSelectedPocket(int index) override;

  // ---- Queries ----
  GameModes GetGameMode() const override { return GameMode; }
  bool IsTutorialOn() const override { return isTutorialOn; }
  bool IsAIEnabled() const override { return AIEnabled; }
  bool IsGameOver() const override { return isGameover; }
  void IncrementSpinCount() override { ++spinCount; }
  // The player on turn; None outside a match.
  Players CurrentTurn() const override;
  // Group of the player on turn; player2's when no turn is kept.
  BallType currentTurnBallType() const;
  // The shot record and the two players' records; nullptr outside a match.
  TurnInfo* GetTurnInfo() { return turnInfo_.get(); }
  PlayerProfile* Player1() { return player1_.get(); }
  PlayerProfile* Player2() { return player2_.get(); }
  const PlayerProfile* Player1() const { return player1_.get(); }
  const PlayerProfile* Player2() const { return player2_.get(); }
  // player1 for PlayerOne, player2 otherwise; nullptr outside a match.
  PlayerProfile* GetPlayerProfileForPlayer(Players player);
  const PlayerProfile* GetPlayerProfileForPlayer(Players player) const;
  // The event match options (read by the match accounting).
  bool IsTournament() const { return isTournament; }
  const std::string& TournamentID() const { return TournamentId; }
  const std::string& TournamentLeaderboard() const { return tournamentLB; }
  // The verdict of the last judged shot.
  const Rule& LastRule() const { return lastRule_; }
  // The player on this device in an online or computer match (the person is PlayerOne against the computer).
  Players LocalPlayer() const;
  // The name shown for player in messages.
  std::string DisplayName(Players player) const;

  // ---- Rule operations ----
  // On the 8: exactly seven balls credited.
  bool AllowedToPot8Ball(Players player) const;
  // The player's group; None for an open table or no player.
  BallType GetBallType(Players player) const;
  // Solid gives Stripe, anything else gives Solid.
  static BallType GetOtherBallType(BallType type);
  // Gives type to the player on turn and the other group to the other player.
  void AssignBallTypesToPlayer(BallType type);
  // Whether ball is a legal target for the player on turn.
  bool isValidBall(BallId ball) const;
  // Whether the 8 dropped on this shot ends the match; on the break it re-racks and answers no.
  bool CheckForGameOver();
  // True when no pocket was called for the shot or the 8 dropped into the called one.
  bool Is8BallPocketedInCalledPot() const;
  // The foul banner text with the player's display name; ballType is the fouling player's group.
  std::string GetRuleString(FoulTypes foulType, Players player, BallType ballType) const;

 private:
  bool IsOnline() const { return GameMode == GameModes::PlayOnline; }
  bool IsOnlineAgainstPerson() const { return IsOnline() && !AIEnabled; }
  void RecordPocketedBall(BallId ball, PocketId pocket);
  void CountOnlinePot(BallId ball);

  std::unique_ptr<TurnInfo> turnInfo_;
  std::unique_ptr<TurnManager> turnManager_;
  std::unique_ptr<PlayerProfile> player1_;
  std::unique_ptr<PlayerProfile> player2_;
  std::unique_ptr<BreakData> breakData_;
  Rule lastRule_;
};

}  // namespace orv
