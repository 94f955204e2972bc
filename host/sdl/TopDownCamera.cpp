#include "host/sdl/TopDownCamera.h"

#include <algorithm>
#include <cmath>

#include "game/account/GameConfig.h"
#include "host/sdl/TableGeometry.h"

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
  const Framing f = FramingFor(TableAspect(), tableSize_);
  orthoSize_ = f.orthoSize;
  centreZ_ = f.centreZ;
  centreX_ = 0.0f;
  if (!Turned()) return;
  using G = TableGeometry;
  const float ppm = PixelsPerMetre();
  const float potX = G::POT_RAIL_X - G::POT_RAIL_HALF_WIDTH - 0.01f;  // the pot rail's outer edge
  const float outerZ = G::HALF_Z + G::CUSHION + G::RAIL;
  // The pot rail's edge TURNED_MARGIN_PX from the right edge: S/2 - (potX - cx) ppm = S - m.
  centreX_ = potX + (ShortSide() * 0.5f - TURNED_MARGIN_PX) / ppm;
  // The table's top TURNED_TOP_SHARE of the spare height below the top edge.
  const float spare = std::max(0.0f, LongSide() - 2.0f * outerZ * ppm);
  const float topPx = spare * TURNED_TOP_SHARE;
  // py(z) = L/2 - (z - cz) ppm; py(outerZ) = topPx.
  centreZ_ = outerZ - (LongSide() * 0.5f - topPx) / ppm;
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
  // The landscape picture on a long-by-short screen; turned, it is rotated a quarter turn
  // anticlockwise onto the portrait screen.
  const Vector2 l{LongSide() * 0.5f + (world.z - centreZ_) * ppm, ShortSide() * 0.5f - (world.x - centreX_) * ppm};
  if (!Turned()) return l;
  return {l.y, LongSide() - l.x};
}

Vector3 TopDownCamera::PixelToWorld(const Vector2& pixel) const {
  const float ppm = PixelsPerMetre();
  const Vector2 l = Turned() ? Vector2{LongSide() - pixel.y, pixel.x} : pixel;
  return {(ShortSide() * 0.5f - l.y) / ppm + centreX_, 0.0f, (l.x - LongSide() * 0.5f) / ppm + centreZ_};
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
