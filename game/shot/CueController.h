#pragma once
#include <functional>
#include <optional>

#include "game/core/Enums.h"
#include "game/core/Transform.h"
#include "game/shot/CueHitInfo.h"
#include "game/shot/IMatchFlow.h"
#include "game/table/ShotRecord.h"

namespace orv {

class BallManager;
class Ball;

// The striking cue's force value F (top speed, m/s) and spin value S.
struct CueValues {
  float force = 0.0f;
  float spin = 0.0f;
};

inline constexpr float ASSISTED_TOP_SPEED = 3.5f;  // computer opponent and tutorial strokes, m/s
inline constexpr float TURN_TIME = 40.0f;          // offline turn limit, seconds
inline constexpr float VAR_RETRY_SECONDS = 2.0f;   // verification waits this long for the own shot to end
// A shot ends after at most this many fixed steps from its stroke (60 s of table time, far past
// any stroke of a cue): the balls still moving then are stopped where they are, on every device
// alike, and the shot ends as usual.
inline constexpr long MAX_SHOT_STEPS = 12000;

// The table's striking end: turns power, aim and spin into the cue ball's motion, watches the
// shot until every ball rests, takes the snapshot and hands the shot on; on the receiving device
// of an online match it replays the opponent's stroke and verifies the result.
class CueController {
 public:
  // cueValues gives the local player's current cue (F, S), read at every stroke. spinInput is the
  // spin input the stroke reads and rounds (the window's is GameInput::spin); null gives the
  // controller one of its own, so that a table without a window shares nothing with another.
  CueController(BallManager& manager, IMatchFlow& flow, std::function<CueValues()> cueValues,
                Vector2* spinInput = nullptr);
  ~CueController();
  CueController(const CueController&) = delete;
  CueController& operator=(const CueController&) = delete;

  void SetNetwork(IShotNetwork* network) { network_ = network; }
  void SetScreen(IShotScreen* screen) { screen_ = screen; }
  void SetView(IShotView* view) { view_ = view; }
  // What a received stroke may carry (the cue catalogue's best cue); loose limits until set.
  void SetStrokeLimits(StrokeLimits limits) { strokeLimits_ = limits; }
  // The online turn (MultiplayerTurnManager.GetCurrentTurn) used when a replayed shot is judged.
  void SetOnlineTurn(std::function<Players()> onlineTurn) { onlineTurn_ = std::move(onlineTurn); }

  BallManager& ballManager;
  Ball* ball;          // the cue ball
  Transform cueParent;  // carries the cue; its forward direction is the aim
  bool resetDue = false;
  bool isHit = false;
  bool inSimulation = false;  // a received stroke is being replayed (one flag per table)
  bool cueBallPutBack = false;  // the end of the last shot put a potted cue ball back
  GameState myGameState;

  // The spin input of the next stroke (rounded by the stroke).
  Vector2& SpinInput() { return *spinInput_; }
  // The stroke record of the shot on this table: the stroke made here or the one replayed. The
  // table's step reads its spin.
  const CueHitInfo& Stroke() const { return stroke_; }

  // Release of the stick with power 0..1: hide stick and guide, strike, end ball in hand.
  void OnShotRelease(float normalizedForce);
  // The stroke of this turn, once: ignored while isHit is set.
  void OnHit(float normalizedForce);
  // Sets the cue ball moving (velocity, spin), records the stroke.
  void ApplyForceToCueBall(float normalizedForce);
  // Shows (true) or hides the stick and the guide while the cue ball is placed by hand.
  void OnMoveCueBall(bool enable);
  void OnReset() { isHit = false; }

  // Replays the stroke record held by CueHitInfoManager; false (nothing changed) for a record that
  // no cue within the stroke limits can make.
  bool Simulate();
  // Replays the given stroke record; reads and writes nothing outside this table.
  bool Simulate(const CueHitInfo& info);
  // Shooter: compares the receiver's snapshot with its own and answers; waits for its own shot.
  void VARCheck(const GameState& oppGameState);
  // Receiver: takes over the shooter's snapshot, then continues.
  void SyncData(const GameState& oppGameState);
  // Receiver: judges the agreed shot and acknowledges.
  void ContinueAfterVARCheck();

  // The stroke component's fixed step: the end of a shot, the offline turn clock, the retry of a
  // waiting verification. Runs after the table's step.
  void FixedStep();

  // Every ball rests or has dropped (the cue ball once it has finished dropping).
  bool BallsAtRest() const;
  // The horizontal unit aim direction of cueParent.
  Vector3 AimDirection() const;
  // Points the cue along a horizontal direction.
  void SetAimDirection(const Vector3& direction);

  // Follow-and-draw factor k of a stroke at speed m/s with cue values F and S.
  static float FollowDrawFactor(float speed, float force, float spin);
  // Side factor k2 of a stroke at speed m/s.
  static float SideFactor(float speed, float force, float spin);

  // The stroke component's whole state, to take a running table over (TableWorld::Restore).
  struct State {
    Transform cueParent;
    bool resetDue = false, isHit = false, inSimulation = false, cueBallPutBack = false;
    GameState myGameState;
    Vector2 spinInput;
    CueHitInfo stroke;
    std::optional<GameState> pendingVarCheck;
    float varRetryIn = 0.0f;
  };
  State Save() const;
  void Restore(const State& state);

 private:
  void SetCueBallSpin(float speed, float force, float spin);
  void ShowAiming();
  void HideAiming();
  void MoveCueParentToCueBall();
  // The step bound: every ball still moving or dropping is stopped or taken off as if at rest.
  void StopBallsAtStepBound();
  bool IsOnline() const { return flow_.GetGameMode() == GameModes::PlayOnline; }

  IMatchFlow& flow_;
  std::function<CueValues()> cueValues_;
  std::function<Players()> onlineTurn_;
  IShotNetwork* network_ = nullptr;
  IShotScreen* screen_ = nullptr;
  IShotView* view_ = nullptr;
  Vector2 ownSpin_{};
  Vector2* spinInput_;
  CueHitInfo stroke_{};
  StrokeLimits strokeLimits_ = LOOSE_STROKE_LIMITS;
  long shotSteps_ = 0;  // fixed steps since the stroke of the running shot
  std::optional<GameState> pendingVarCheck_;
  float varRetryIn_ = 0.0f;
};

}  // namespace orv
