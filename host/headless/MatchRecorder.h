#pragma once
#include <utility>
#include <vector>

#include "game/shot/IMatchFlow.h"

namespace orv {

// A stand-in for the match controller for tests and orvanel-sim: records every report of the
// table and the stroke in order and answers the match flags it is given.
class MatchRecorder : public IMatchFlow {
 public:
  // Match options the stroke component reads.
  GameModes mode = GameModes::PassAndPlay;
  bool tutorial = false;
  bool aiEnabled = false;
  bool gameOver = false;
  bool isBreak = false;
  Players turn = Players::PlayerOne;

  // The shot record.
  std::vector<BallId> movedBalls, railHitBalls, pocketedBalls;
  std::vector<BallContactPair> contactPairs;
  BreakData breakData;
  bool assignedInThisTurn = false;

  // Every pot report in order with its pocket.
  std::vector<std::pair<BallId, PocketId>> potReports;
  // Calls of the flow, in order.
  std::vector<std::pair<Players, bool>> turnEnds;  // (player, timerExpire)
  int tutorialShots = 0;
  int spinCount = 0;
  int ballInHandEnded = 0;
  int typeAssignmentsUndone = 0;
  float timeElapsed = 0.0f;

  void OnBallMoved(BallId ball) override { movedBalls.push_back(ball); }
  void OnBallHitRail(BallId ball) override { railHitBalls.push_back(ball); }
  void OnBallToBallContact(BallId ball1, BallId ball2) override { contactPairs.push_back({ball1, ball2}); }
  void OnPocketed(BallId ball, PocketId pocket) override;
  bool IsBreak() const override { return isBreak; }

  const std::vector<BallId>& ShotPocketedBalls() const override { return pocketedBalls; }
  const std::vector<BallId>& ShotMovedBalls() const override { return movedBalls; }
  const std::vector<BallId>& ShotRailHitBalls() const override { return railHitBalls; }
  const std::vector<BallContactPair>& ShotBallContactPairs() const override { return contactPairs; }
  bool AssignedBallInThisTurn() const override { return assignedInThisTurn; }
  const BreakData& GetBreakData() const override { return breakData; }

  void OverrideTurnInfo() override;
  void UndoBallTypeAssignment() override;
  void OverrideMovedRailContactPairBalls(const std::vector<BallId>& moved, const std::vector<BallId>& rails,
                                         const std::vector<BallContactPair>& pairs, const BreakData& brk) override;

  GameModes GetGameMode() const override { return mode; }
  bool IsTutorialOn() const override { return tutorial; }
  bool IsAIEnabled() const override { return aiEnabled; }
  bool IsGameOver() const override { return gameOver; }
  Players CurrentTurn() const override { return turn; }
  void IncrementSpinCount() override { ++spinCount; }
  bool OnTurnEnd(Players player, bool timerExpire) override;
  void OnTutorialShotTaken() override { ++tutorialShots; }
  void SetTimeElapsedIncremental(float seconds) override { timeElapsed += seconds; }
  float GetTimeElapsed() const override { return timeElapsed; }
  void DisableMoveCueBallByHand() override { ++ballInHandEnded; }

  // Empties the shot record (a new shot begins).
  void ClearShot();
};

}  // namespace orv
