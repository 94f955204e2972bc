#pragma once
#include "game/core/Enums.h"
#include "game/core/Transform.h"
#include "game/core/Vector3.h"

namespace orv {

class BallManager;

// Defaults of the ball model; a table layout may give a ball other values.
inline constexpr float GRAVITY = 9.81f;
inline constexpr float REDUCED_DYNAMIC_FRICTION = 0.00001f;
inline constexpr float BALL_TO_BALL_ENERGY_LOSS = 0.2f;
inline constexpr float BALL_TO_BALL_ENERGY_LOSS_BREAK = 0.01f;
inline constexpr float NEGLECT_DYNAMIC_FRICTION_AT = 0.4f;
inline constexpr float NEGLECT_ANGULAR_VELOCITY_AT = 0.001f;
inline constexpr float AngularResistence = 0.0003f;
inline constexpr float HALF_LENGTH = 1.122f;
inline constexpr float HALF_BREATH = 0.565f;
inline constexpr float DEFAULT_BALL_MASS = 0.17f;
inline constexpr float DEFAULT_BALL_RADIUS = 0.0285f;
inline constexpr float DEFAULT_FRICTION = 0.01f;
inline constexpr float DEFAULT_ENERGY_LOSS_AT_CUSHION = 2.0f;

// The whole simulated state of one ball and its drawn object.
class Ball {
 public:
  BallId id = BallId::None;
  bool resetDue = false;
  bool onPotRail = false;
  bool pocketed = false;
  bool crossedEdge = false;
  bool gravity = false;
  bool collidedWithBall = false;
  bool potComplete = false;
  Transform ball;  // the drawn object: position, rotation, visibility
  float mass = DEFAULT_BALL_MASS;
  float radius = DEFAULT_BALL_RADIUS;
  float gravityStartTime = 0.0f;
  Vector3 velocity;
  Vector3 initialAngularVelocity;  // the spin
  Vector3 angularVelocity;         // rolling rate, only turns the drawn ball
  Vector3 initialPositionBF;
  Vector3 lastInitialPositionBF;
  PocketId currentPocket = PocketId::None;
  Transform fx;  // highlight; its shadow child follows the ball's x and z
  BallId nextBallId = BallId::None;
  float FRICTION = DEFAULT_FRICTION;
  float ENERGY_LOSS_AT_CUSHION = DEFAULT_ENERGY_LOSS_AT_CUSHION;
  bool onHitBorder = false;
  bool reduceDynamicFriction = false;
  bool isBallMovedInTurn = false;
  bool useBackspinHack = false;
  float lastBallToBallHitTime = 0.0f;
  float distanceAfterPot = 0.0f;
  Vector3 ballOriginalPosition;
  Vector3 hitAt;
  BallManager* ballManager = nullptr;

  const Vector3& Position() const { return ball.position; }

  // One fixed step of the ball's motion (skipped by the table for a hidden ball). It reads the
  // step's input from its table (BallManager::stepInput).
  void FixedStep();
  // Predicts the ball this one touches next along its line of travel and where (nextBallId, hitAt).
  void OnHit();
  // Resolves the predicted contact with nextBallId by an elastic exchange along the line of centres.
  void Distribute();
  // Pocket-zone test of this ball; true means the straight cushions are not to be tested (a
  // ball in a zone but wholly past its pocket's mouth still meets them).
  bool checkforPockets();

  // Kinetic energy of speed u, joules.
  float GetCurrentKineticEnergy(float u) const { return 0.5f * mass * u * u; }
  // Speed of kinetic energy e, m/s.
  float GetVelocityFromKineticEnergy(float e) const;
  // Friction work over distance d metres, joules (reduced after a contact, without g while falling).
  float GetEnergyAtDistance(float d) const;
  // Energy a cushion takes, joules.
  float GetEnergyLossHitOnCushion() const;
  // Energy a ball-to-ball contact takes, joules (less on the break).
  float GetEnergyLossOnBallToBallHit() const;
  // Velocity of the ball's contact point with the cloth (spin counted 30 times under the boost).
  Vector3 GetRelativeVelocity() const;
  // Reflects the velocity about a unit normal, keeping its speed; the loss follows next step.
  void ReflectAlong(const Vector3& normal);
  // The direction the velocity would have after ReflectAlong; changes nothing.
  Vector3 ReflectAlongTest(const Vector3& normal) const;

  // Ball creation: the rack position and both step positions become the current position.
  void OnCreated(BallManager* manager);
  // Clears the pot and motion state (used for every ball, not only the cue ball).
  void ResetCueBall();
  // Back to the rack position, visible, in the models' rest orientation.
  void HardResetBalls();
  // Puts a potted cue ball back on its rack position, pushed off a ball that covers it.
  void ResetCueBallPosition();

 private:
  // The zone entry and exit of checkforPockets; true while the ball is in a pocket zone.
  bool InPocketZone();
  // Reflection off a straight cushion with unit normal n, turned by the side spin.
  void ReflectOffCushion(const Vector3& n);
};

}  // namespace orv
