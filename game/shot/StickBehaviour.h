#pragma once
#include <functional>
#include <vector>

#include "game/core/CallbackList.h"
#include "game/core/Transform.h"
#include "game/shot/AimSmoother.h"

namespace orv {

class BallManager;
class Ball;
class IStickMatch;
class IStickNetwork;
class IClock;
class IPointer;
class ICamera;

// Stick offsets along its own axis, metres: at rest and fully pulled.
inline constexpr float STICK_REST_OFFSET = -1.219f;
inline constexpr float STICK_FULL_PULL_OFFSET = -1.7f;
// Length of the release animation, seconds.
inline constexpr float STICK_RELEASE_TIME = 0.1f;
// How near (viewport units) a touch must be to the cue ball or a pocket marker.
inline constexpr float TOUCH_TOLERANCE = 0.03f;
// Where a held cue ball may be put: |x| and |z| strictly below these.
inline constexpr float HAND_LIMIT_X = 0.53f;
inline constexpr float HAND_LIMIT_Z = 1.089f;
// During the break the cue ball stays at z <= this.
inline constexpr float BREAK_LINE_Z = -0.578f;
// Interval between sends of a held cue ball's position, seconds.
inline constexpr float HAND_SEND_INTERVAL = 0.1f;

// Turns the player's touches into the aim, the pull and release of the cue, the placement of the
// cue ball when it is in hand and the call of the black ball's pocket. Runs once per frame, after
// the user interface (SliderBounds, then ForceSlider) has seen the pointer and before the guide.
// The aim turns with the finger on screen whichever way the camera shows the table: the turn's
// sense is taken from the camera's own projection of the table's axes.
class StickBehaviour {
 public:
  // pivot is the cue's pivot at the cue ball (the stroke component's cueParent).
  StickBehaviour(Transform& pivot, BallManager& ballManager, IStickMatch& match, IStickNetwork* network = nullptr,
                 IClock* clock = nullptr, IPointer* pointer = nullptr, ICamera* camera = nullptr);

  // The per-frame handler.
  void Update();
  // Online turn begin: the pull is dropped and the stick shown at rest.
  void OnTurnBegin();

  // Raised with the power (0..1) when the release animation ends: the stroke.
  CallbackList<float> OnShotRelease;
  // Shows (true) or hides the stick and the guide: the stroke component's OnMoveCueBall.
  std::function<void(bool)> onMoveCueBall;

  // 1 fast, 2 medium, 3 slow (GameConfig's setting): the stick turns 1/CueSensetivity of the
  // finger's turn.
  int CueSensetivity = 1;
  // When set, the setting is read from here on every aiming frame (in place of CueSensetivity),
  // so a change on the pause page applies to the next turn of the finger.
  std::function<int()> cueSensetivitySource;

  Transform stick;                    // local position z is the pull offset
  Transform ballInHandMarker;         // under the held cue ball
  Transform enlargedBallMarker;       // shown while the cue ball is held
  std::vector<Transform> pocketMarkers;  // the black ball's pocket markers, index 0..5
  int selectedPocketMarker = -1;

  float initialAngle = 0.0f;
  bool stickpulled = false;
  bool validCueBallMove = false;
  Vector3 lastPickupCueBall;
  float sendTimer = 0.0f;

  bool Releasing() const { return releasing_; }
  float StickOffset() const { return stick.position.z; }

 private:
  void HandleInput();
  void AimHandler();
  void PullHandler();
  void BallInHandHandler();
  void PocketCall();
  void DropHeldCueBall();
  void StartRelease(float power);
  void StepRelease();
  float AimAngle(Vector2 fingerViewport);
  Vector2 FingerViewport() const;
  Ball& CueBall();
  bool OnlineWithPerson() const;
  bool ComputersTurn() const;
  void MoveCueBallTo(const Vector3& p);

  Transform& pivot_;
  BallManager& ballManager_;
  IStickMatch& match_;
  IStickNetwork* network_;
  IClock* clock_;
  IPointer* pointer_;
  ICamera* camera_;
  AimSmoother smoother_;
  bool releasing_ = false;
  double releaseStart_ = 0.0;
  float releasePower_ = 0.0f;
};

}  // namespace orv
