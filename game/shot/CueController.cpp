/*
 * Drives one shot from the stroke to the end of the turn. A stroke made here runs through OnHit
 * and ApplyForceToCueBall, which set the cue ball moving and fill stroke_; a received one enters
 * through Simulate, which sets the same motion from the record. FixedStep then waits for the balls
 * to rest, takes the snapshot and either ends the turn or, in a replay, reports to the network and
 * leaves the turn to ContinueAfterVARCheck. isHit bars a second stroke, while resetDue marks a
 * shot whose end is still to be handled.
 */
#include "game/shot/CueController.h"

#include "game/core/Quaternion.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"
#include "game/platform/FixedStep.h"
#include "game/platform/Log.h"
#include "game/table/BallManager.h"
#include "game/table/TableSnapshot.h"

namespace orv {
namespace {
// Band edges as shares of the cue's force value F: with F = 5 they lie at 1.4 and 2.1 m/s.
constexpr float LOW_BAND = 0.28f;
constexpr float HIGH_BAND = 0.42f;
constexpr float SIDE_SHARE = 0.07f;
constexpr float SPIN_COUNT_THRESHOLD = 0.2f;
constexpr float STRONG_STROKE_SPEED = 2.0f;
}  // namespace

// Keeps references to manager and flow and a pointer to the manager's cue ball, so both objects
// must outlive the controller.
CueController::CueController(BallManager& manager, IMatchFlow& flow, std::function<CueValues()> cueValues,
                             Vector2* spinInput)
    : ballManager(manager),
      ball(&manager.CueBall()),
      flow_(flow),
      cueValues_(std::move(cueValues)),
      spinInput_(spinInput ? spinInput : &ownSpin_) {
  MoveCueParentToCueBall();
}

CueController::~CueController() = default;

// With F = 5 and S = 1, a stroke at 3.55 m/s lies halfway between 2.1 and 5 and gives 0.75. The
// bands meet at 0.42 F (0.5 S on both sides) but not at 0.28 F, where the factor steps from near 0
// to 0.2 S.
float CueController::FollowDrawFactor(float speed, float force, float spin) {
  const float low = LOW_BAND * force, high = HIGH_BAND * force;
  if (speed < low) return Lerp(0.0f, 0.2f * spin, (low - speed) / low);
  if (speed < high) return Lerp(0.2f * spin, 0.5f * spin, (speed - low) / (high - low));
  return Lerp(0.5f * spin, spin, (speed - high) / (force - high));
}

float CueController::SideFactor(float speed, float force, float spin) {
  return Lerp(0.0f, SIDE_SHARE * spin, speed / force);
}

// Dropping y keeps a tilted cue from sending the ball off the table plane; normalizing again
// restores unit length, so the stroke's speed depends on power alone.
Vector3 CueController::AimDirection() const {
  Vector3 d = Rotate(cueParent.rotation, Vector3::Forward());
  d.y = 0.0f;
  return Normalize(d);
}

void CueController::SetAimDirection(const Vector3& direction) {
  cueParent.rotation = Quaternion::FromYaw(YawOf(direction));
}

void CueController::ShowAiming() {
  if (!view_) return;
  view_->SetStickVisible(true);
  view_->ForceGuideRecompute();
}

void CueController::HideAiming() {
  if (!view_) return;
  view_->SetStickVisible(false);
  view_->SetGuideVisible(false);
}

void CueController::MoveCueParentToCueBall() { cueParent.position = ball->ball.position; }

void CueController::OnShotRelease(float normalizedForce) {
  HideAiming();
  OnHit(normalizedForce);
  flow_.DisableMoveCueBallByHand();
}

void CueController::OnHit(float normalizedForce) {
  if (isHit) return;
  ballManager.pockets.ClearLastReflected();
  if (screen_) {
    if (flow_.GetGameMode() == GameModes::PassAndPlay) screen_->OnTurnTakenPassPlay();
    else screen_->OnMyTurnTaken();
  }
  // Comes before the network call because it fills stroke_, the record that is sent.
  ApplyForceToCueBall(normalizedForce);
  if (IsOnline() && network_) network_->OnCueHit(stroke_);
}

// Needs the ball's velocity to be set already, since the roll axis is the horizontal perpendicular
// to it. The input's y turns the ball about that axis for follow or draw, its x about the vertical
// for side.
void CueController::SetCueBallSpin(float speed, float force, float spin) {
  const float k = FollowDrawFactor(speed, force, spin);
  const float k2 = SideFactor(speed, force, spin);
  const Vector2 input = *spinInput_;
  const Vector3 along = -Normalize(Cross(Vector3::Up(), Normalize(ball->velocity)));
  ball->initialAngularVelocity = R3(along * input.y * k + Vector3::Up() * input.x * k2);
}

void CueController::ApplyForceToCueBall(float normalizedForce) {
  isHit = true;
  resetDue = true;
  shotSteps_ = 0;
  const Vector3 d = AimDirection();
  const CueValues cue = cueValues_();
  // Assisted strokes scale power to a fixed top speed, so half power gives 1.75 m/s whatever the
  // cue; the spin factors below still use the cue's own F and S.
  const bool assisted = flow_.IsTutorialOn() || (flow_.IsAIEnabled() && flow_.CurrentTurn() == Players::PlayerTwo);
  const float topSpeed = assisted ? ASSISTED_TOP_SPEED : cue.force;
  const float speed = Lerp(0.0f, topSpeed, normalizedForce);
  ball->velocity = R4(d * speed);
  cueBallPutBack = false;
  Vector2& spin = *spinInput_;
  // Rounded in place before use, so the spin applied here and the spin in the stroke record are
  // the same numbers.
  spin = {R2(spin.x), R2(spin.y)};
  if (IsOnline() && (spin.x > SPIN_COUNT_THRESHOLD || spin.y > SPIN_COUNT_THRESHOLD))
    flow_.IncrementSpinCount();
  // The factors come from the rounded velocity, the one the stroke record carries: the receiving
  // device has only that, and a speed a few 1e-5 apart can fall in another band near 0.28 F or
  // 0.42 F, so both devices would spin the cue ball differently.
  SetCueBallSpin(ball->velocity.Magnitude(), cue.force, cue.spin);
  ball->OnHit();
  stroke_ = {ball->velocity, ballManager.balls.front().ball.position, spin, cue.force, cue.spin};
  // The device's last stroke record, for the online layer; nothing of the table reads it back.
  CueHitInfoManager::Instance().cueHitInfo = stroke_;
  ballManager.sounds.Push(speed < STRONG_STROKE_SPEED ? SoundId::StrokeWeak : SoundId::StrokeStrong, 1.0f);
  if (screen_) {
    screen_->ResetNotificationQueue();
    if (IsOnline()) screen_->ResetPotSelection();
  }
}

void CueController::OnMoveCueBall(bool enable) {
  if (!view_) return;
  view_->SetStickVisible(enable);
  view_->SetGuideVisible(enable);
}

// A potted object ball is ignored even while it still moves. The cue ball holds the shot open
// until its velocity is zero or resetDue says its drop is over.
bool CueController::BallsAtRest() const {
  for (const Ball& b : ballManager.balls) {
    if (b.id == BallId::CueBall) {
      if (!IsZero(b.velocity) && !b.resetDue) return false;
    } else if (!b.pocketed && !IsZero(b.velocity)) {
      return false;
    }
  }
  return true;
}

void CueController::FixedStep() {
  const float dt = FIXED_STEP;

  // A waiting verification runs on after the shot that ended the match: the receiver judges
  // that shot, and learns the winner, only from its verdict.
  if (pendingVarCheck_) {
    varRetryIn_ -= dt;
    if (varRetryIn_ <= 0.0f) {
      // Moved out and cleared before the call, because VARCheck stores the snapshot again, with a
      // fresh delay, if the shot is still running.
      GameState waiting = std::move(*pendingVarCheck_);
      pendingVarCheck_.reset();
      VARCheck(waiting);
    }
  }
  if (flow_.IsGameOver()) return;

  // Runs ahead of the rest test, so a shot cut off at the bound ends in this same step.
  if (resetDue && ++shotSteps_ >= MAX_SHOT_STEPS) StopBallsAtStepBound();

  const bool tutorial = flow_.IsTutorialOn();
  if (BallsAtRest()) {
    if (resetDue) {
      // The cue ball goes back before the snapshot, which therefore records it at its restored
      // position.
      if (ball->resetDue) {
        ball->ResetCueBallPosition();
        cueBallPutBack = true;
      }
      if (tutorial) {
        ShowAiming();
        isHit = false;
        resetDue = false;
        if (view_) view_->SetGuideVisible(true);
        flow_.OnTutorialShotTaken();
        MoveCueParentToCueBall();
      } else {
        myGameState = TakeSnapshot(ballManager, &flow_);
        // In a replay isHit and inSimulation stay set, since the turn is judged only after the
        // verification. Clearing resetDue below makes the report go out once per shot.
        if (inSimulation) {
          if (network_) network_->OnSimulationComplete(myGameState);
        } else {
          flow_.OnTurnEnd(flow_.CurrentTurn(), false);
          ShowAiming();
          isHit = false;
          if (view_) view_->SetGuideVisible(true);
        }
        resetDue = false;
      }
    }
    // Keeps the cue on the resting ball in every step, so it follows when the ball is moved by
    // hand.
    if (!inSimulation && !tutorial) MoveCueParentToCueBall();
  }

  // The offline turn clock counts until the stroke.
  if (!tutorial) {
    // A stroke freezes the clock instead of resetting it, so a shot begun in time cannot run out
    // while the balls roll.
    const bool offlineClock = !IsOnline() || flow_.IsAIEnabled();
    if (!isHit && offlineClock) flow_.SetTimeElapsedIncremental(dt);
    if (offlineClock && flow_.GetTimeElapsed() > TURN_TIME) flow_.OnTurnEnd(flow_.CurrentTurn(), true);
  }
}

void CueController::StopBallsAtStepBound() {
  for (Ball& b : ballManager.balls) {
    if (!b.ball.visible) continue;
    if (b.pocketed) {
      // Still dropping or on the pot rail: off the table now, as at the end of the rail.
      b.potComplete = true;
      // Lets FixedStep put the cue ball back in this same step.
      if (b.id == BallId::CueBall) b.resetDue = true;
      b.ball.visible = false;
      b.fx.visible = false;
    }
    // Zero velocity is what BallsAtRest looks for, so the shot now ends by the normal path.
    b.velocity = Vector3::Zero();
    b.initialAngularVelocity = Vector3::Zero();
    b.nextBallId = BallId::None;
    // No cushion or contact loss left to report in the next shot; at rest where it stands.
    b.onHitBorder = false;
    b.collidedWithBall = false;
    b.initialPositionBF = b.ball.position;
    b.lastInitialPositionBF = b.ball.position;
  }
}

bool CueController::Simulate() { return Simulate(CueHitInfoManager::Instance().cueHitInfo); }

bool CueController::Simulate(const CueHitInfo& info) {
  const Ball& rack = ballManager.CueBall();
  // Checked before anything is touched, so a refused record leaves the table, the flags and the
  // aim as they were.
  const std::string error = ValidateCueHitInfo(info, strokeLimits_, rack.ballOriginalPosition.y, rack.radius);
  if (!error.empty()) {
    Log().Error("Received stroke ignored: " + error);
    return false;
  }
  ballManager.pockets.ClearLastReflected();
  HideAiming();
  flow_.DisableMoveCueBallByHand();
  isHit = true;
  resetDue = true;
  shotSteps_ = 0;
  // Sends the end of this shot to OnSimulationComplete instead of OnTurnEnd.
  inSimulation = true;
  cueBallPutBack = false;
  stroke_ = info;
  Ball& cue = ballManager.balls.front();
  // Starts from the shooter's recorded position, so a small difference between the two tables does
  // not carry into the replay.
  cue.ball.position = info.cueBallPosition;
  cue.initialPositionBF = info.cueBallPosition;
  cue.lastInitialPositionBF = info.cueBallPosition;
  cue.velocity = info.velocity;
  *spinInput_ = info.spin;
  // Uses the F and S carried by the record, not the local player's cue; the shooter computed its
  // spin from the same values.
  SetCueBallSpin(info.velocity.Magnitude(), info.maxPull, info.maxSpin);
  cue.OnHit();
  if (screen_) {
    screen_->ResetNotificationQueue();
    if (IsOnline()) screen_->ResetPotSelection();
  }
  return true;
}

// Compares ball positions only. While the own shot runs, myGameState still describes an earlier
// one, so the snapshot is kept and tried again from FixedStep; a newer one replaces it.
void CueController::VARCheck(const GameState& oppGameState) {
  if (isHit) {
    pendingVarCheck_ = oppGameState;
    varRetryIn_ = VAR_RETRY_SECONDS;
    return;
  }
  // Differing counts already mean disagreement and keep the loop from indexing past the shorter
  // list.
  bool agree = oppGameState.ballPositions.size() == myGameState.ballPositions.size();
  for (size_t i = 0; agree && i < oppGameState.ballPositions.size(); ++i)
    agree = ApproxEqual(oppGameState.ballPositions[i], myGameState.ballPositions[i]);
  if (!network_) return;
  if (agree) network_->OnVARProceed();
  else network_->OnVARDenial(myGameState);
}

// A snapshot that cannot be applied is logged, and the turn is still ended and acknowledged.
void CueController::SyncData(const GameState& oppGameState) {
  const std::string error = ApplySnapshot(ballManager, oppGameState, &flow_);
  if (!error.empty()) Log().Error("Shooter's table not taken over: " + error);
  ContinueAfterVARCheck();
}

// Ends the replay that FixedStep left open: the turn is judged first, then the flags are released
// for the next stroke, and the acknowledgement goes out last, when this table is ready. Without an
// online turn source the flow's current turn is used.
void CueController::ContinueAfterVARCheck() {
  flow_.OnTurnEnd(onlineTurn_ ? onlineTurn_() : flow_.CurrentTurn(), false);
  ShowAiming();
  inSimulation = false;
  isHit = false;
  if (view_) view_->SetGuideVisible(true);
  MoveCueParentToCueBall();
  if (network_) network_->OnVARAck();
}

CueController::State CueController::Save() const {
  // Filled by position, so the order must match the fields of State.
  return {cueParent, resetDue, isHit, inSimulation, cueBallPutBack, myGameState,
          *spinInput_, stroke_, pendingVarCheck_, varRetryIn_};
}

void CueController::Restore(const State& state) {
  cueParent = state.cueParent;
  resetDue = state.resetDue;
  isHit = state.isHit;
  inSimulation = state.inSimulation;
  cueBallPutBack = state.cueBallPutBack;
  myGameState = state.myGameState;
  *spinInput_ = state.spinInput;
  stroke_ = state.stroke;
  pendingVarCheck_ = state.pendingVarCheck;
  varRetryIn_ = state.varRetryIn;
  // Fetched anew so that it points into the manager's present ball list; restore the balls before
  // calling this.
  ball = &ballManager.CueBall();
}

}  // namespace orv
