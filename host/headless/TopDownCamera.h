#pragma once
#include "game/platform/Engine.h"

namespace orv {

// An orthographic camera straight above the table. Portrait: screen right is +x and screen up is
// +z. Landscape: screen right is +z and screen up is -x (the long axis across the screen).
class TopDownCamera final : public ICamera {
 public:
  // screen size in pixels; the table point (centreX, centreZ) lands in the screen's middle;
  // pixelsPerMetre the scale; height the camera's y in metres.
  TopDownCamera(float screenWidth, float screenHeight, float pixelsPerMetre, float height = 3.0f,
                bool landscape = false, float centreX = 0.0f, float centreZ = 0.0f);
  // A camera whose scale shows the whole playing surface with a small margin.
  static TopDownCamera FitTable(float screenWidth, float screenHeight, bool landscape = false);

  float ScreenWidth() const override { return width_; }
  float ScreenHeight() const override { return height_px_; }
  Vector2 WorldToViewport(const Vector3& world) const override;
  Vector3 ScreenToWorld(const Vector2& screen, float depth) const override;
  float Height() const override { return height_; }

  // World point to screen pixels (origin bottom-left).
  Vector2 WorldToScreen(const Vector3& world) const;
  float PixelsPerMetre() const { return ppm_; }

 private:
  float width_, height_px_, ppm_, height_;
  bool landscape_;
  float cx_, cz_;
};

}  // namespace orv
