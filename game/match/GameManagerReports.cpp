// The table's reports during a shot, the replay of a received shot and the turn timer.
#include "game/account/GameConfig.h"
#include "game/match/GameConstants.h"
#include "game/match/GameManager.h"
#include "game/match/GameProperties.h"
#include "game/match/ScoreManager.h"

namespace orv {
namespace {
// Shared empty values that the shot getters return by reference while there is no turn record or
// break data, so a caller never needs a null check.
const std::vector<BallId> NO_BALLS;
const std::vector<BallContactPair> NO_PAIRS;
const BreakData NO_BREAK;
}  // namespace

void GameManager::OnBallMoved(BallId ball) {
  // The record lists object balls only; the cue ball always moves.
  if (isTutorialOn || !turnInfo_ || ball == BallId::CueBall) return;
  turnInfo_->AddMovedBalls(ball);
}

void GameManager::OnBallHitRail(BallId ball) {
  if (isTutorialOn || !turnInfo_) return;
  turnInfo_->AddRailHitBalls(ball);
}

void GameManager::OnBallToBallContact(BallId ball1, BallId ball2) {
  if (isTutorialOn || !turnInfo_) return;
  turnInfo_->AddBallContactPair({ball1, ball2});
}

// In the tutorial the first report ends here: completion is raised and nothing is recorded. In a
// match the ball goes into the turn record first, and only online matches also add it to the
// shooter's per-group counters.
void GameManager::OnPocketed(BallId ball, PocketId pocket) {
  if (isTutorialOn) {
    OnTutorialComplete.Raise();
    return;
  }
  if (!turnInfo_) return;
  RecordPocketedBall(ball, pocket);
  if (IsOnline()) CountOnlinePot(ball);
  GameConfig::Instance().TapVibrate();  // the vibration setting decides
}

// Files one dropped ball. On an open table after the break, the first solid or stripe fixes the
// groups: if Ball9 drops, the shooter gets stripes and the other player solids, and only then does
// ResolveBreakShot run, so it sees both profiles with their groups set. The 8 and the cue ball
// have type None and never assign groups.
void GameManager::RecordPocketedBall(BallId ball, PocketId pocket) {
  // A replayed pot carries no pocket; the pocket the local replay saw for the 8 then stands.
  if (ball == BallId::Ball8 && pocket != PocketId::None) ball8PocketId = pocket;
  const BallType type = GameProperties::GetBallType(ball);
  if (isBreak) {
    breakData_->AddBall(ball);  // the table stays open on the break
  } else if (!isBallTypeAssigned && type != BallType::None) {
    AssignBallTypesToPlayer(type);
    ScoreManager::ResolveBreakShot(*breakData_, *player1_, *player2_);
    isBallTypeAssigned = true;
    // Marks the assignment as made in this turn, so OverrideTurnInfo can take it back if a
    // received shot replaces the local one.
    assignedBallInthisTurn = true;
  }
  turnInfo_->AddPocketedBalls(ball);
}

// Counts by the kind of ball, not by the shooter's own group: a stripe dropped by the solids
// player still raises that player's stripe count. The cue ball matches no branch and is not
// counted.
void GameManager::CountOnlinePot(BallId ball) {
  PlayerProfile* shooter = GetPlayerProfileForPlayer(CurrentTurn());
  if (!shooter) return;
  if (ball == BallId::Ball8) {
    shooter->IncrementBlackBall();
  } else if (GameProperties::GetBallType(ball) == BallType::Solid) {
    shooter->IncrementSolidBall();
  } else if (GameProperties::GetBallType(ball) == BallType::Stripe) {
    shooter->IncrementStripeBall();
  }
}

const std::vector<BallId>& GameManager::ShotPocketedBalls() const { return turnInfo_ ? turnInfo_->pocketedBalls : NO_BALLS; }
const std::vector<BallId>& GameManager::ShotMovedBalls() const { return turnInfo_ ? turnInfo_->movedBalls : NO_BALLS; }
const std::vector<BallId>& GameManager::ShotRailHitBalls() const { return turnInfo_ ? turnInfo_->railHitBalls : NO_BALLS; }
const std::vector<BallContactPair>& GameManager::ShotBallContactPairs() const {
  return turnInfo_ ? turnInfo_->ballContactPairs : NO_PAIRS;
}
const BreakData& GameManager::GetBreakData() const { return breakData_ ? *breakData_ : NO_BREAK; }

// Run this before feeding in a received shot, because the reset would otherwise wipe the received
// entries as well. The break data is left alone here; OverrideMovedRailContactPairBalls replaces
// it on a break.
void GameManager::OverrideTurnInfo() {
  if (turnInfo_) turnInfo_->Reset();
  // Groups that the discarded local replay assigned go with it; the received pots assign them again.
  if (assignedBallInthisTurn) UndoBallTypeAssignment();
}

// Scores are reset together with the groups because the next assignment passes both profiles
// through ResolveBreakShot again.
void GameManager::UndoBallTypeAssignment() {
  isBallTypeAssigned = false;
  assignedBallInthisTurn = false;
  for (PlayerProfile* p : {player1_.get(), player2_.get()}) {
    if (!p) continue;
    p->PlayerBallType = BallType::None;
    p->ResetScore();
  }
}

// Sends the received lists through the same handlers as a live shot, so the same filters hold: a
// cue ball in movedBalls is dropped, and nothing is recorded in the tutorial. Pocketed balls are
// not part of this call.
void GameManager::OverrideMovedRailContactPairBalls(const std::vector<BallId>& movedBalls,
                                                    const std::vector<BallId>& railHitBalls,
                                                    const std::vector<BallContactPair>& contactPairs,
                                                    const BreakData& breakData) {
  for (BallId b : movedBalls) OnBallMoved(b);
  for (BallId b : railHitBalls) OnBallHitRail(b);
  for (const BallContactPair& p : contactPairs) OnBallToBallContact(p.ballId1, p.ballId2);
  // The received break data replaces the local data as a whole; adding to it would keep balls that
  // only the local replay saw drop.
  if (isBreak && breakData_) *breakData_ = breakData;
}

void GameManager::SetTimeElapsedIncremental(float seconds) {
  if (turnInfo_) turnInfo_->timeElasped += seconds;
}

void GameManager::SetTimeElapsed(float seconds) {
  if (turnInfo_) turnInfo_->timeElasped = seconds;
}

void GameManager::ResetTimeElasped() { SetTimeElapsed(0.0f); }

float GameManager::GetTimeElapsed() const { return turnInfo_ ? turnInfo_->timeElasped : 0.0f; }

// The comparison is strict, so a turn that has used exactly TurnTime is still running. Without a
// turn record the elapsed time reads as 0.
bool GameManager::TurnTimeExpired() const { return GetTimeElapsed() > GameConstants::TurnTime; }

}  // namespace orv
