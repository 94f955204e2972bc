#pragma once
#include <vector>

#include "game/core/Enums.h"
#include "game/table/ShotRecord.h"

namespace orv {

// What the table tells the match controller during a shot, and what the snapshot reads from and
// writes back to the controller's shot record. The match controller implements it; tests and the
// headless tool use a recorder.
class IMatchReports {
 public:
  virtual ~IMatchReports() = default;

  // A ball other than the cue ball started to move.
  virtual void OnBallMoved(BallId ball) = 0;
  // A ball touched a cushion, a jaw or a pocket wall.
  virtual void OnBallHitRail(BallId ball) = 0;
  // The moving ball ball1 touched ball2.
  virtual void OnBallToBallContact(BallId ball1, BallId ball2) = 0;
  // A ball was potted into pocket (None when a snapshot replays the pot).
  virtual void OnPocketed(BallId ball, PocketId pocket) = 0;
  // The shot being played is the break.
  virtual bool IsBreak() const = 0;

  // The current shot record, as the snapshot takes it.
  virtual const std::vector<BallId>& ShotPocketedBalls() const = 0;
  virtual const std::vector<BallId>& ShotMovedBalls() const = 0;
  virtual const std::vector<BallId>& ShotRailHitBalls() const = 0;
  virtual const std::vector<BallContactPair>& ShotBallContactPairs() const = 0;
  virtual bool AssignedBallInThisTurn() const = 0;
  virtual const BreakData& GetBreakData() const = 0;

  // Applying a received snapshot: empty the shot record.
  virtual void OverrideTurnInfo() = 0;
  // Applying a snapshot whose shot assigned the groups: undo the group assignment, the
  // assigned-in-this-turn flag and both scores, so the replayed pots assign them again.
  virtual void UndoBallTypeAssignment() = 0;
  // Applying a snapshot: report the moved balls, rail contacts and contact pairs again in order and
  // take over the break record while the break is played.
  virtual void OverrideMovedRailContactPairBalls(const std::vector<BallId>& movedBalls,
                                                 const std::vector<BallId>& railHitBalls,
                                                 const std::vector<BallContactPair>& contactPairs,
                                                 const BreakData& breakData) = 0;
};

}  // namespace orv
