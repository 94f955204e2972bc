#include "host/sdl/TopDownCamera.h"

#include <algorithm>
#include <cmath>

#include "game/account/GameConfig.h"

namespace orv::sdl {

float TopDownCamera::DefaultOrthoSize(float aspect) { return GameConfig::LimitsFor(aspect).minOrthoSize; }

float TopDownCamera::DefaultCentreZ(float aspect, float orthoSize) {
  const GameConfig::CameraLimits l = GameConfig::LimitsFor(aspect);
  return l.minCameraX * l.minOrthoSize / orthoSize;
}

TopDownCamera::Framing TopDownCamera::FramingFor(float aspect, std::optional<float> tableSize) {
  const GameConfig::CameraLimits l = GameConfig::LimitsFor(aspect);
  float size = l.minOrthoSize;
  if (tableSize && std::isfinite(*tableSize)) size = std::clamp(*tableSize, l.minOrthoSize, l.maxOrthoSize);
  return {size, DefaultCentreZ(aspect, size)};
}

void TopDownCamera::SetScreen(float widthPx, float heightPx) {
  widthPx_ = std::max(1.0f, widthPx);
  heightPx_ = std::max(1.0f, heightPx);
  const Framing f = FramingFor(widthPx_ / heightPx_, tableSize_);
  orthoSize_ = f.orthoSize;
  centreZ_ = f.centreZ;
}

void TopDownCamera::SetTableSize(std::optional<float> size) {
  tableSize_ = size;
  SetScreen(widthPx_, heightPx_);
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
