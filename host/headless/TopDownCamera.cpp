/*
 * Maps table points to screen pixels and back with one scale and, in landscape, a quarter turn.
 * Height plays no part in the screen position, as the view is orthographic.
 */
#include "host/headless/TopDownCamera.h"

#include <algorithm>

#include "game/table/Ball.h"

namespace orv {

TopDownCamera::TopDownCamera(float screenWidth, float screenHeight, float pixelsPerMetre, float height,
                             bool landscape, float centreX, float centreZ)
    : width_(screenWidth),
      height_px_(screenHeight),
      ppm_(pixelsPerMetre),
      height_(height),
      landscape_(landscape),
      cx_(centreX),
      cz_(centreZ) {}

TopDownCamera TopDownCamera::FitTable(float screenWidth, float screenHeight, bool landscape) {
  // 10% margin around the cushion lines.
  const float across = 2.0f * HALF_BREATH * 1.1f, along = 2.0f * HALF_LENGTH * 1.1f;
  const float w = landscape ? along : across, h = landscape ? across : along;
  // The smaller scale lets both sides fit: 400 pixels for 1 m and 600 for 2 m give 300 pixels per
  // metre.
  return TopDownCamera(screenWidth, screenHeight, std::min(screenWidth / w, screenHeight / h), 3.0f, landscape);
}

Vector2 TopDownCamera::WorldToScreen(const Vector3& world) const {
  const float dx = world.x - cx_, dz = world.z - cz_;
  const float right = landscape_ ? dz : dx, up = landscape_ ? -dx : dz;
  return {width_ * 0.5f + right * ppm_, height_px_ * 0.5f + up * ppm_};
}

Vector2 TopDownCamera::WorldToViewport(const Vector3& world) const {
  const Vector2 s = WorldToScreen(world);
  return {s.x / width_, s.y / height_px_};
}

// Undoes WorldToScreen, so the signs of the landscape turn must match there. Depth counts down
// from the camera: at height 3, a depth of 3 gives y = 0.
Vector3 TopDownCamera::ScreenToWorld(const Vector2& screen, float depth) const {
  const float right = (screen.x - width_ * 0.5f) / ppm_, up = (screen.y - height_px_ * 0.5f) / ppm_;
  const float dx = landscape_ ? -up : right, dz = landscape_ ? right : up;
  return {cx_ + dx, height_ - depth, cz_ + dz};
}

}  // namespace orv
