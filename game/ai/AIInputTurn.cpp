// The computer's turn: the wait before thinking, the wait for the connection, the cue rotation,
// the pause, the second choice and the stroke; and the connectivity check that runs alongside.
#include <algorithm>
#include <stdexcept>

#include "game/ai/AIInput.h"
#include "game/ai/AIShotMath.h"
#include "game/core/GameInput.h"
#include "game/core/Quaternion.h"
#include "game/core/Random.h"
#include "game/core/VectorMath.h"
#include "game/platform/Engine.h"
#include "game/table/Ball.h"

namespace orv {

AIInput::AIInput(AIInputDeps deps) : deps_(std::move(deps)) {
  if (!deps_.balls || deps_.balls->empty() || !deps_.cueParent || !deps_.match || !deps_.random) {
    throw std::invalid_argument("AIInput needs the ball list, the cue pivot, the match and a random source");
  }
  turnEndHandle_ = deps_.match->OnTurnEndAction().Subscribe([this](Players player) { OnTurnEnd(player); });
  if (deps_.http) {
    pingRunning_ = true;
    SendPing();
  }
}

AIInput::~AIInput() {
  deps_.match->OnTurnEndAction().Unsubscribe(turnEndHandle_);
  StopConnectivityCheck();
}

double AIInput::Now() const { return deps_.clock ? deps_.clock->Now() : 0.0; }
// Without a clock there is nothing to wait on: every wait and the rotation end at once.
bool AIInput::WaitsSkipped() const { return skipWaits || !deps_.clock; }
float AIInput::FrameTime() const { return deps_.clock ? deps_.clock->DeltaTime() : 0.0f; }

Vector3 AIInput::CueForward() const { return Rotate(deps_.cueParent->rotation, Vector3::Forward()); }
float AIInput::CueYaw() const { return YawOf(CueForward()); }
void AIInput::SetYaw(float yaw) { deps_.cueParent->rotation = Quaternion::FromYaw(yaw); }

void AIInput::OnTurnEnd(Players player) {
  (void)player;
  if (deps_.match->CurrentTurn() == Players::PlayerTwo && !deps_.match->IsGameOver()) {
    StartTurn();
  } else {
    // The turn went to the person (or the match ended): a sequence still running must not strike.
    StopTurn();
  }
}

void AIInput::StartTurn() {
  level = 0;
  predict = false;
  rebuild = false;
  ResetMaps();
  phase_ = Phase::Thinking;
  phaseFrame_ = frame_;
  waitUntil_ = Now() + THINK_SECONDS;
}

void AIInput::StopTurn() {
  phase_ = Phase::Idle;
  predict = false;
  rebuild = false;
}

void AIInput::Update() {
  ++frame_;
  // A search requested in an earlier frame runs before the sequences resume, as a per-frame update
  // runs before the sequences it started.
  if (predict) RunSearch();
  if (phaseFrame_ != frame_) AdvanceTurn();
  if (pingRunning_ && !pingInFlight_ && (WaitsSkipped() || Now() >= nextPingAt_)) SendPing();
}

void AIInput::AdvanceTurn() {
  switch (phase_) {
    case Phase::Thinking:
      if (WaitsSkipped() || Now() >= waitUntil_) AfterThinking();
      break;
    case Phase::WaitingForConnection:
      if (deps_.match->IsGameOver()) {
        // The match ended during the wait (the person conceded): no forfeit, no search.
        StopTurn();
        if (deps_.online) deps_.online->ClearStatus();
        break;
      }
      reconnectTime += FrameTime();
      if (reconnectTime > FORFEIT_SECONDS) {
        StopTurn();
        if (deps_.online) deps_.online->SuicideWithAI();
        StopConnectivityCheck();
      } else {
        AfterThinking();
      }
      break;
    case Phase::Rotating:
      RotateFrame();
      break;
    case Phase::Pausing:
      if (WaitsSkipped() || Now() >= waitUntil_) AfterPause();
      break;
    case Phase::Idle:
    case Phase::Searching:
      break;
  }
}

void AIInput::AfterThinking() {
  if (notConnectedToServer) {
    // Wait frame by frame for the connection, showing the reconnecting status.
    if (deps_.online) deps_.online->ShowReconnecting();
    phase_ = Phase::WaitingForConnection;
    return;
  }
  if (deps_.match->CurrentTurn() != Players::PlayerTwo) {
    StopTurn();
    return;
  }
  reconnectTime = 0.0f;
  if (deps_.online) deps_.online->ClearStatus();
  predict = true;
  phase_ = Phase::Searching;
}

void AIInput::RotateStick(float angle) {
  lastAimAngle_ = angle;
  rotateDuration_ = deps_.random->Range(ROTATE_MIN, ROTATE_MAX);
  rotateStart_ = CueYaw();
  rotateTarget_ = rotateStart_ + angle;
  rotateElapsed_ = 0.0f;
  phase_ = Phase::Rotating;
  phaseFrame_ = frame_;
  RotateFrame();
}

void AIInput::RotateFrame() {
  if (!WaitsSkipped() && rotateElapsed_ < rotateDuration_) {
    SetYaw(Lerp(rotateStart_, rotateTarget_, rotateElapsed_ / rotateDuration_));
    rotateElapsed_ += FrameTime();
    return;
  }
  SetYaw(rotateTarget_);
  waitUntil_ = Now() + deps_.random->Range(PAUSE_MIN, PAUSE_MAX);
  phase_ = Phase::Pausing;
  phaseFrame_ = frame_;
}

void AIInput::AfterPause() {
  rebuild = false;
  if (level == 0 && shortestDistanceMap && passedAiMaps.size() > 1) {
    const float fullness = deps_.rayManager ? deps_.rayManager->Axis2Normalized() : 1.0f;
    const AIMapCorner chosen = *shortestDistanceMap;
    const float toPocket =
        (deps_.passage[static_cast<size_t>(chosen.cornerNo)] - PositionOf(ToInt(chosen.ballId))).Magnitude();
    if (fullness < THIN_CUT && toPocket > SECOND_CHOICE_DISTANCE) {
      // A thin cut on a ball far from its pocket: choose again among the others next frame.
      const auto it = std::find_if(passedAiMaps.begin(), passedAiMaps.end(), [&](const AIMapCorner& m) {
        return m.ballId == chosen.ballId && m.cornerNo == chosen.cornerNo;
      });
      if (it != passedAiMaps.end()) passedAiMaps.erase(it);
      rebuild = true;
      predict = true;
      phase_ = Phase::Searching;
      return;
    }
  }
  Hit();
}

void AIInput::Hit() {
  predict = false;
  phase_ = Phase::Idle;
  // A sequence that outlived the computer's turn (the turn timed out meanwhile) does not strike.
  if (deps_.match->CurrentTurn() != Players::PlayerTwo || deps_.match->IsGameOver()) return;
  const BallId predicted = deps_.rayManager ? deps_.rayManager->PredictedBallId() : BallId::None;
  float power = BANK_POWER;
  if (predicted != BallId::None && level != 2) {
    const BallId object = shortestDistanceMap ? shortestDistanceMap->ballId : predicted;
    const float d = (PositionOf(ToInt(object)) - deps_.balls->front().Position()).Magnitude();
    power = AIShotPower(d, deps_.rayManager->Axis2Normalized());
  }
  lastPower_ = power;
  GameInput::Force = power;
  GameInput::Pulled = false;
  GameInput::Released = true;
  OnStroke.Raise(power);
}

void AIInput::SendPing() {
  pingInFlight_ = true;
  pingRequest_ = deps_.http->Get(deps_.pingUrl, [this](const HttpResponse& r) { OnPingDone(r); });
}

void AIInput::OnPingDone(const HttpResponse& response) {
  pingInFlight_ = false;
  if (response.isNetworkError || response.isHttpError) {
    notConnectedToServer = true;
  } else {
    notConnectedToServer = false;
    reconnectTime = 0.0f;
  }
  nextPingAt_ = Now() + PING_INTERVAL;
}

void AIInput::StopConnectivityCheck() {
  if (pingInFlight_ && deps_.http) deps_.http->Cancel(pingRequest_);
  pingInFlight_ = false;
  pingRunning_ = false;
}

}  // namespace orv
