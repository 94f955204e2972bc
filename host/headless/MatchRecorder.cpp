/*
 * Keeps a log of what the table and the stroke report, for a test to read back. Reports append to
 * per-shot lists that ClearShot empties, while pot reports, turn ends and the counters keep
 * growing from shot to shot.
 */
#include "host/headless/MatchRecorder.h"

namespace orv {

void MatchRecorder::OnPocketed(BallId ball, PocketId pocket) {
  potReports.emplace_back(ball, pocket);
  pocketedBalls.push_back(ball);
  if (isBreak) breakData.AddBall(ball);
}

void MatchRecorder::OverrideTurnInfo() { ClearShot(); }

void MatchRecorder::UndoBallTypeAssignment() {
  ++typeAssignmentsUndone;
  assignedInThisTurn = false;
}

// Replays the lists through the ordinary report methods, so they add to what is already recorded.
// The break data is replaced instead, and only while isBreak is set.
void MatchRecorder::OverrideMovedRailContactPairBalls(const std::vector<BallId>& moved,
                                                      const std::vector<BallId>& rails,
                                                      const std::vector<BallContactPair>& pairs,
                                                      const BreakData& brk) {
  for (BallId b : moved) OnBallMoved(b);
  for (BallId b : rails) OnBallHitRail(b);
  for (const BallContactPair& p : pairs) OnBallToBallContact(p.ballId1, p.ballId2);
  if (isBreak) breakData = brk;
}

// Leaves the shot lists filled, so they can still be inspected until ClearShot runs.
bool MatchRecorder::OnTurnEnd(Players player, bool timerExpire) {
  turnEnds.emplace_back(player, timerExpire);
  timeElapsed = 0.0f;  // as the controller does after every judged offline turn
  return false;
}

void MatchRecorder::ClearShot() {
  movedBalls.clear();
  railHitBalls.clear();
  pocketedBalls.clear();
  contactPairs.clear();
  assignedInThisTurn = false;
  timeElapsed = 0.0f;
}

}  // namespace orv
