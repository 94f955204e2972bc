#pragma once
#include "game/core/Transform.h"
#include "game/shot/AimGuide.h"

namespace orv {

class BallManager;

// What the aim guide reads each frame besides the balls and the cue's pivot.
class IAimGuideContext {
 public:
  virtual ~IAimGuideContext() = default;
  // A shot is running (the stroke component's resetDue): the guide is not recomputed.
  virtual bool ShotRunning() const = 0;
  // The local player's current cue aim value A, metres.
  virtual float AimValue() const = 0;
  // The rule facts of the player on turn.
  virtual AimGuideRules Rules() const = 0;
};

// The aim guide on the table: recomputes the ghost ball, the ring and the two path lines whenever
// the cue has turned since the last computation, and holds the results other parts read.
class RayManager {
 public:
  // cueParent stands at the cue ball's centre and faces the aim direction.
  RayManager(BallManager& ballManager, const Transform& cueParent, IAimGuideContext& context);
  ~RayManager();
  RayManager(const RayManager&) = delete;
  RayManager& operator=(const RayManager&) = delete;

  // The guide of the current table scene, or nullptr.
  static RayManager* Instance();

  // Yaw of the aim (degrees) when the guide was last computed; -1 forces the next computation.
  static inline float lastRotation = -1.0f;
  static void ForceRecompute() { lastRotation = -1.0f; }

  // Per-frame computation; costs nothing while the cue has not turned.
  void Update();

  // Both lines and the stick white and opaque (the local player's turn starts).
  void EnableControls();
  // Both lines and the stick keep the stick's colour at opacity 0.65 (the turn ends).
  void DisableControls();

  // Results read by the computer opponent and the tutorial.
  BallId predictedBallId = BallId::None;
  bool ballPredicted = false;
  float axis1normalized = 0.0f;
  float axis2normalized = 0.0f;

  // What the window draws.
  Transform virtualBall;  // the ghost ball
  Vector3 axisOne = Vector3::Forward();
  Vector3 axisTwo = Vector3::Forward();
  std::array<Vector3, 3> lineRenderer1{};
  std::array<Vector3, 2> lineRenderer2{};
  RingLook ringLook = RingLook::White;
  Rgba ringTint{};
  Rgba lineColour{};
  Rgba stickColour{};
  bool linesVisible = true;  // shown and hidden by the stroke component

 private:
  BallManager& ballManager_;
  const Transform& cueParent_;
  IAimGuideContext& context_;
};

}  // namespace orv
