#pragma once
#include "game/core/Enums.h"
#include "game/shot/CueHitInfo.h"
#include "game/table/IMatchReports.h"
#include "game/table/ShotRecord.h"

namespace orv {

// What the stroke component needs of the match controller beyond the table's reports: the match
// options, the turn, the offline turn clock and the end of a shot.
class IMatchFlow : public IMatchReports {
 public:
  virtual GameModes GetGameMode() const = 0;
  virtual bool IsTutorialOn() const = 0;
  virtual bool IsAIEnabled() const = 0;
  virtual bool IsGameOver() const = 0;
  virtual Players CurrentTurn() const = 0;
  // One more stroke of an online match played with spin above 0.2 on an axis.
  virtual void IncrementSpinCount() = 0;
  // Judges the shot that has just ended; returns whether the turn passed.
  virtual bool OnTurnEnd(Players player, bool timerExpire) = 0;
  // A tutorial shot ended (nothing is judged).
  virtual void OnTutorialShotTaken() = 0;
  // Offline turn clock, seconds.
  virtual void SetTimeElapsedIncremental(float seconds) = 0;
  virtual float GetTimeElapsed() const = 0;
  // Ball in hand ends with the stroke.
  virtual void DisableMoveCueBallByHand() = 0;
};

// What the stroke component tells the online connection (filled by the online layer).
class IShotNetwork {
 public:
  virtual ~IShotNetwork() = default;
  // The shooter's stroke record (message CueHit).
  virtual void OnCueHit(const CueHitInfo& info) = 0;
  // The receiver's snapshot at the end of its replay (SimulationComplete).
  virtual void OnSimulationComplete(const GameState& state) = 0;
  // The shooter agrees with the receiver's replay (VARProceed).
  virtual void OnVARProceed() = 0;
  // The shooter disagrees and sends its own snapshot (VARDenial).
  virtual void OnVARDenial(const GameState& state) = 0;
  // The receiver has taken the verdict (VARProceedAck).
  virtual void OnVARAck() = 0;
};

// What the stroke component shows and hides of the stick and the aim guide (filled by the stick
// and the guide).
class IShotView {
 public:
  virtual ~IShotView() = default;
  // The cue stick and its shadow.
  virtual void SetStickVisible(bool visible) = 0;
  // Both guide lines and the ghost ball.
  virtual void SetGuideVisible(bool visible) = 0;
  // Makes the guide recompute its paths on its next update (its remembered rotation to -1).
  virtual void ForceGuideRecompute() = 0;
};

// What the stroke component tells the screen layer.
class IShotScreen {
 public:
  virtual ~IShotScreen() = default;
  virtual void OnTurnTakenPassPlay() {}
  virtual void OnMyTurnTaken() {}
  virtual void ResetNotificationQueue() {}
  virtual void ResetPotSelection() {}
};

}  // namespace orv
