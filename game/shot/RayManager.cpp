/*
 * Caches the aim guide's results and recomputes them when the pivot's yaw differs from
 * lastRotation. Position, ball and rule changes are not detected, so they need ForceRecompute to
 * show at an unchanged yaw.
 */
#include "game/shot/RayManager.h"

#include "game/core/Quaternion.h"
#include "game/core/VectorMath.h"
#include "game/table/BallManager.h"

namespace orv {
namespace {
RayManager* g_instance = nullptr;
}

RayManager::RayManager(BallManager& ballManager, const Transform& cueParent, IAimGuideContext& context)
    : ballManager_(ballManager), cueParent_(cueParent), context_(context) {
  g_instance = this;
  // The static value outlives each guide, so a new one must clear it or it could skip its first
  // computation.
  lastRotation = -1.0f;
}

RayManager::~RayManager() {
  // A newer guide may already have registered itself; its entry must stay.
  if (g_instance == this) g_instance = nullptr;
}

RayManager* RayManager::Instance() { return g_instance; }

void RayManager::Update() {
  const Vector3 forward = Rotate(cueParent_.rotation, Vector3::Forward());
  const Vector3 d = Normalize(Vector3(forward.x, 0.0f, forward.z));
  const float yaw = YawOf(d);
  if (yaw == lastRotation) return;
  // Stored before the shot check, so a yaw seen during a shot counts as done: afterwards the guide
  // waits for a turn or ForceRecompute.
  lastRotation = yaw;
  if (context_.ShotRunning()) {
    axisOne = Vector3::Forward();
    return;
  }
  const AimGuideResult r =
      ComputeAimGuide(ballManager_.balls, cueParent_.position, d, context_.AimValue(), context_.Rules());
  virtualBall.position = r.ghost;
  ballPredicted = r.ballPredicted;
  predictedBallId = r.predictedBallId;
  axis1normalized = r.axis1normalized;
  axis2normalized = r.axis2normalized;
  axisOne = r.axisOne;
  axisTwo = r.axisTwo;
  lineRenderer1 = r.line1;
  lineRenderer2 = r.line2;
  ringLook = r.ring;
  ringTint = r.ringTint;
  lineColour = r.lineColour;
}

void RayManager::EnableControls() {
  lineColour = Rgba{};
  stickColour = Rgba{};
}

void RayManager::DisableControls() {
  // Only the opacity changes, so the lines take on the stick's current tint.
  stickColour.a = 0.65f;
  lineColour = stickColour;
}

}  // namespace orv
