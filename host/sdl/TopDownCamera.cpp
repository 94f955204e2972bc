#include "host/sdl/TopDownCamera.h"

#include <algorithm>

namespace orv::sdl {

float TopDownCamera::DefaultOrthoSize(float aspect) { return aspect > 1.6f ? 0.83f : 1.456f / aspect; }

float TopDownCamera::DefaultCentreZ(float aspect, float orthoSize) {
  const float minCameraX = aspect > 1.6f ? -0.12f : -0.18f;
  const float minOrtho = aspect > 1.6f ? 0.83f : 1.456f / aspect;
  return minCameraX * minOrtho / orthoSize;
}

void TopDownCamera::SetScreen(float widthPx, float heightPx) {
  widthPx_ = std::max(1.0f, widthPx);
  heightPx_ = std::max(1.0f, heightPx);
  const float aspect = widthPx_ / heightPx_;
  orthoSize_ = DefaultOrthoSize(aspect);
  centreZ_ = DefaultCentreZ(aspect, orthoSize_);
}

void TopDownCamera::SetFraming(float orthoSize, float centreZ) {
  orthoSize_ = std::max(0.05f, orthoSize);
  centreZ_ = centreZ;
}

Vector2 TopDownCamera::WorldToPixel(const Vector3& world) const {
  const float ppm = PixelsPerMetre();
  return {widthPx_ * 0.5f + (world.z - centreZ_) * ppm, heightPx_ * 0.5f - world.x * ppm};
}

Vector3 TopDownCamera::PixelToWorld(const Vector2& pixel) const {
  const float ppm = PixelsPerMetre();
  return {(heightPx_ * 0.5f - pixel.y) / ppm, 0.0f, (pixel.x - widthPx_ * 0.5f) / ppm + centreZ_};
}

Vector2 TopDownCamera::WorldToViewport(const Vector3& world) const {
  const Vector2 p = WorldToPixel(world);
  return {p.x / widthPx_, 1.0f - p.y / heightPx_};
}

Vector3 TopDownCamera::ScreenToWorld(const Vector2& screen, float depth) const {
  Vector3 w = PixelToWorld({screen.x, heightPx_ - screen.y});
  w.y = HEIGHT - depth;
  return w;
}

}  // namespace orv::sdl
