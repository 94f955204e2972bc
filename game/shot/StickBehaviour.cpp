#include "game/shot/StickBehaviour.h"

#include <cmath>

#include "game/core/DetMath.h"
#include "game/core/GameInput.h"
#include "game/core/Rounding.h"
#include "game/core/VectorMath.h"
#include "game/platform/Engine.h"
#include "game/shot/IStickMatch.h"
#include "game/shot/IStickNetwork.h"
#include "game/shot/RayManager.h"
#include "game/table/BallManager.h"

namespace orv {
namespace {

// b - a brought into (-180, 180].
float DeltaAngle(float a, float b) {
  float d = std::fmod(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

float ViewportDistance(Vector2 a, Vector2 b) { return std::hypot(a.x - b.x, a.y - b.y); }

// +1 when the camera shows the table as seen from above with +x a quarter turn clockwise from +z
// (screen up +z and right +x, or right +z and down +x), -1 when it shows it mirrored (right +z and
// up +x). A positive yaw turns +z toward +x, so it looks clockwise in the first kind of view and
// counter-clockwise in the second.
float ViewHandedness(const ICamera& camera, const Vector3& at) {
  const Vector2 o = camera.WorldToViewport(at);
  const Vector2 x = camera.WorldToViewport(at + Vector3{1.0f, 0.0f, 0.0f});
  const Vector2 z = camera.WorldToViewport(at + Vector3{0.0f, 0.0f, 1.0f});
  // The viewport's y points up: the z-to-x turn is clockwise when the cross product is negative.
  const float cross = (z.x - o.x) * (x.y - o.y) - (z.y - o.y) * (x.x - o.x);
  return cross <= 0.0f ? 1.0f : -1.0f;
}

}  // namespace

StickBehaviour::StickBehaviour(Transform& pivot, BallManager& ballManager, IStickMatch& match,
                               IStickNetwork* network, IClock* clock, IPointer* pointer, ICamera* camera)
    : pivot_(pivot),
      ballManager_(ballManager),
      match_(match),
      network_(network),
      clock_(clock ? clock : Engine::clock),
      pointer_(pointer ? pointer : Engine::pointer),
      camera_(camera ? camera : Engine::camera) {
  stick.position = {0.0f, 0.0f, STICK_REST_OFFSET};
  ballInHandMarker.visible = false;
  enlargedBallMarker.visible = false;
}

Ball& StickBehaviour::CueBall() { return ballManager_.balls.front(); }

bool StickBehaviour::OnlineWithPerson() const {
  return match_.GetGameMode() == GameModes::PlayOnline && !match_.IsAIEnabled();
}

bool StickBehaviour::ComputersTurn() const {
  return match_.IsAIEnabled() && match_.CurrentTurn() == Players::PlayerTwo;
}

void StickBehaviour::Update() {
  // Without the engine's clock, pointer and camera there is nothing to read.
  if (clock_ == nullptr || pointer_ == nullptr || camera_ == nullptr) return;
  HandleInput();
  // The release animation runs on its own, also while the input is ignored.
  if (releasing_) StepRelease();
}

void StickBehaviour::HandleInput() {
  if (GameInput::MoveSpin || match_.IsPaused() || match_.IsGameOver()) return;
  // A cue ball still held after the turn has gone (the turn ran out and passed to the computer or
  // to the remote opponent) would block every later stroke: it goes back where it was picked up.
  if (validCueBallMove && (!GameInput::MoveCueBall || ComputersTurn() || (OnlineWithPerson() && GameInput::Inactive)))
    DropHeldCueBall();
  if (match_.Call8BallPot()) {
    PocketCall();
    return;
  }
  if (OnlineWithPerson() && GameInput::Inactive) {
    GameInput::Released = false;
    return;
  }
  if (GameInput::MoveCueBall && !ComputersTurn()) BallInHandHandler();

  if (GameInput::Pulled && !validCueBallMove) {
    PullHandler();
  } else if (GameInput::Released && !validCueBallMove) {
    GameInput::Released = false;
    StartRelease(GameInput::Force);
  } else if (!validCueBallMove && !ComputersTurn()) {
    AimHandler();
  }

  if (stickpulled && !GameInput::Pulled) {
    // The pull was cancelled (or ended): back to rest.
    stick.position.z = STICK_REST_OFFSET;
    stickpulled = false;
  }
}

Vector2 StickBehaviour::FingerViewport() const {
  const Vector2 p = pointer_->Position();
  return {p.x / camera_->ScreenWidth(), p.y / camera_->ScreenHeight()};
}

float StickBehaviour::AimAngle(Vector2 fingerViewport) {
  const Vector2 f = smoother_.Add(fingerViewport);
  const Vector2 pivot = camera_->WorldToViewport(pivot_.position);
  // Viewport units stretched back to the screen's shape, so that a circle the finger draws round
  // the pivot turns the stick evenly, as far as the finger went.
  return det::Atan2((pivot.y - f.y) * camera_->ScreenHeight(), (pivot.x - f.x) * camera_->ScreenWidth()) * det::RAD2DEG;
}

void StickBehaviour::AimHandler() {
  if (pointer_->Pressed()) {
    initialAngle = AimAngle(FingerViewport());
  } else if (pointer_->Held()) {
    const float a = AimAngle(FingerViewport());
    // A sensitivity outside the three settings would stall or flip the aim: treat it as 1.
    const int setting = cueSensetivitySource ? cueSensetivitySource() : CueSensetivity;
    const int sens = (setting >= 1 && setting <= 3) ? setting : 1;
    // The finger's turn on screen (counter-clockwise positive) becomes the stick's turn on screen:
    // the pivot's yaw turns the other way round in a view that is not mirrored.
    const float turn = DeltaAngle(a, initialAngle) * ViewHandedness(*camera_, pivot_.position) / static_cast<float>(sens);
    pivot_.rotation = NormalizeQ(pivot_.rotation * Quaternion::AngleAxisDeg(turn, Vector3::Up()));
    initialAngle = a;
  }
  if (pointer_->Released()) smoother_.Clear();
}

void StickBehaviour::PullHandler() {
  if (pointer_->Pressed()) stickpulled = true;
  if (pointer_->Held()) stick.position.z = Lerp(STICK_REST_OFFSET, STICK_FULL_PULL_OFFSET, GameInput::Force);
  if (pointer_->Released()) stickpulled = false;
}

void StickBehaviour::StartRelease(float power) {
  releasing_ = true;
  releaseStart_ = clock_->Now();
  releasePower_ = power;
}

void StickBehaviour::StepRelease() {
  const float t = static_cast<float>(clock_->Now() - releaseStart_);
  if (t < STICK_RELEASE_TIME) {
    const float pulled = Lerp(STICK_REST_OFFSET, STICK_FULL_PULL_OFFSET, releasePower_);
    stick.position.z = Lerp(pulled, STICK_REST_OFFSET, t / STICK_RELEASE_TIME);
    return;
  }
  stick.position.z = STICK_REST_OFFSET;
  releasing_ = false;
  OnShotRelease.Raise(releasePower_);
}

void StickBehaviour::MoveCueBallTo(const Vector3& p) {
  Ball& cue = CueBall();
  cue.ball.position = p;
  cue.initialPositionBF = p;
  cue.lastInitialPositionBF = p;
  ballInHandMarker.position.x = p.x;
  ballInHandMarker.position.z = p.z;
  enlargedBallMarker.position.x = p.x;
  enlargedBallMarker.position.z = p.z;
}

void StickBehaviour::BallInHandHandler() {
  Ball& cue = CueBall();
  const bool passAndPlay = match_.GetGameMode() == GameModes::PassAndPlay;
  if (pointer_->Pressed()) {
    const Vector2 ballOnScreen = camera_->WorldToViewport(cue.Position());
    if (ViewportDistance(ballOnScreen, FingerViewport()) <= TOUCH_TOLERANCE) {
      validCueBallMove = true;
      ballInHandMarker.position.x = cue.Position().x;
      ballInHandMarker.position.z = cue.Position().z;
      ballInHandMarker.visible = true;
      lastPickupCueBall = cue.Position();
      if (onMoveCueBall) onMoveCueBall(false);
      if (!passAndPlay && network_) network_->OnEnableCueStick(false);
      sendTimer = 0.0f;
      enlargedBallMarker.position.x = cue.Position().x;
      enlargedBallMarker.position.z = cue.Position().z;
      enlargedBallMarker.visible = true;
    }
  }
  if (pointer_->Held() && validCueBallMove) {
    const Vector3 p = camera_->ScreenToWorld(pointer_->Position(), camera_->Height() - pivot_.position.y);
    if (std::fabs(p.x) < HAND_LIMIT_X && std::fabs(p.z) < HAND_LIMIT_Z) {
      sendTimer += clock_->DeltaTime();
      if (!(match_.IsBreak() && p.z > BREAK_LINE_Z)) MoveCueBallTo({p.x, cue.Position().y, p.z});
      if (sendTimer > HAND_SEND_INTERVAL && !passAndPlay) {
        sendTimer = 0.0f;
        if (network_) network_->OnCueBallMoved();
      }
    }
  }
  if (pointer_->Released()) {
    for (size_t i = 1; i < ballManager_.balls.size(); ++i) {
      const Ball& other = ballManager_.balls[i];
      if (other.pocketed) continue;
      if (Distance(other.Position(), cue.Position()) < 2.0f * cue.radius) {
        // Only a ball this gesture moved goes back; a tap elsewhere leaves the cue ball alone.
        if (validCueBallMove) MoveCueBallTo(lastPickupCueBall);
        break;
      }
    }
    validCueBallMove = false;
    ballInHandMarker.visible = false;
    MoveCueBallTo(R4(cue.Position()));
    if (onMoveCueBall) onMoveCueBall(true);
    RayManager::ForceRecompute();
    if (!passAndPlay && network_) {
      network_->OnCueBallMoved();
      network_->OnEnableCueStick(true);
    }
    enlargedBallMarker.visible = false;
  }
}

void StickBehaviour::DropHeldCueBall() {
  validCueBallMove = false;
  MoveCueBallTo(R4(lastPickupCueBall));
  ballInHandMarker.visible = false;
  enlargedBallMarker.visible = false;
  if (onMoveCueBall) onMoveCueBall(true);
  RayManager::ForceRecompute();
}

void StickBehaviour::PocketCall() {
  if (!pointer_->Pressed()) return;
  const Vector2 finger = FingerViewport();
  for (size_t i = 0; i < pocketMarkers.size(); ++i) {
    if (ViewportDistance(camera_->WorldToViewport(pocketMarkers[i].position), finger) <= TOUCH_TOLERANCE) {
      selectedPocketMarker = static_cast<int>(i);
      match_.SetSelectedPocket(static_cast<int>(i));
      return;
    }
  }
}

void StickBehaviour::OnTurnBegin() {
  stickpulled = false;
  GameInput::Pulled = false;
  if (onMoveCueBall) onMoveCueBall(true);
  enlargedBallMarker.visible = false;
  stick.position.z = STICK_REST_OFFSET;
}

}  // namespace orv
