#pragma once
#include <optional>

#include "game/platform/Engine.h"

namespace orv::sdl {

// An orthographic camera above the table looking straight down. The table's long axis (z) runs
// across the screen to the right, its short axis (x) up the screen, so a landscape screen shows
// the whole table large. orthoSize is half the visible height in metres.
class TopDownCamera final : public ICamera {
 public:
  // Screen size in pixels; recomputes the framing for the new aspect.
  void SetScreen(float widthPx, float heightPx);
  // The player's table size (the camera's half height, metres) while the table-size setting is
  // applied; none keeps the default framing. Reframes at once and on every change of screen.
  void SetTableSize(std::optional<float> size);
  // Half the visible height, metres, and the table-z point shown at the screen's centre.
  void SetFraming(float orthoSize, float centreZ);
  float OrthoSize() const { return orthoSize_; }
  float CentreZ() const { return centreZ_; }
  float PixelsPerMetre() const { return heightPx_ / (2.0f * orthoSize_); }

  // World point to pixel position with the origin at the top-left (SDL's drawing space).
  Vector2 WorldToPixel(const Vector3& world) const;
  // Top-left pixel position to the table point (y = 0).
  Vector3 PixelToWorld(const Vector2& pixel) const;

  float ScreenWidth() const override { return widthPx_; }
  float ScreenHeight() const override { return heightPx_; }
  Vector2 WorldToViewport(const Vector3& world) const override;
  Vector3 ScreenToWorld(const Vector2& screen, float depth) const override;
  float Height() const override { return HEIGHT; }

  static constexpr float HEIGHT = 3.0f;  // metres above the table plane

  // The framing the table-size setting starts from: half height 0.83 m on screens wider than
  // 16:10, else 1.456 / aspect; the centre moves by -0.12 * 0.83 or -0.18 * (1.456 / aspect).
  static float DefaultOrthoSize(float aspect);
  static float DefaultCentreZ(float aspect, float orthoSize);

  struct Framing {
    float orthoSize, centreZ;
  };
  // The framing for a screen of this aspect and a table size (none: the default). The size is
  // kept within the table-size slider's span for the aspect, so a size stored on a screen of
  // another shape still shows the whole table; the centre then moves to the smallest size's
  // centre times the smallest size over the size, keeping the table anchored as it shrinks.
  static Framing FramingFor(float aspect, std::optional<float> tableSize);

 private:
  float widthPx_ = 1280.0f;
  float heightPx_ = 720.0f;
  float orthoSize_ = 0.83f;
  float centreZ_ = -0.12f;
  std::optional<float> tableSize_;
};

}  // namespace orv::sdl
