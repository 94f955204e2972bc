#pragma once
#include <optional>

#include "game/platform/Engine.h"

namespace orv::sdl {

// An orthographic camera above the table looking straight down. The table's long axis (z) runs
// along the screen's long side: to the right on a landscape screen (its short axis x up the
// screen), and up a portrait one (x to the left, so the pot rail stands at the right edge), so
// either shape shows the whole table large. orthoSize is half the visible extent across the
// screen's short side, in metres.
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
  // The table-x point shown at the centre of the short side (0 unless turned).
  float CentreX() const { return centreX_; }
  float PixelsPerMetre() const { return ShortSide() / (2.0f * orthoSize_); }
  // The screen is taller than wide: the table is drawn turned a quarter turn.
  bool Turned() const { return heightPx_ > widthPx_; }
  // Width over height of the screen as the table sees it (long side over short side when turned).
  float TableAspect() const { return Turned() ? heightPx_ / widthPx_ : widthPx_ / heightPx_; }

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
  // Turned, the table sits against the right edge (its pot rail there) with a column for the
  // power slider at its left, and a little lower than the middle: the player panels go above it,
  // the spin button and the notices below.
  static constexpr float TURNED_MARGIN_PX = 8.0f;
  static constexpr float TURNED_TOP_SHARE = 0.38f;  // of the spare height, above the table
  // The framing for a screen of this aspect and a table size (none: the default). The size is
  // kept within the table-size slider's span for the aspect, so a size stored on a screen of
  // another shape still shows the whole table; the centre then moves to the smallest size's
  // centre times the smallest size over the size, keeping the table anchored as it shrinks.
  static Framing FramingFor(float aspect, std::optional<float> tableSize);

 private:
  float ShortSide() const { return Turned() ? widthPx_ : heightPx_; }
  float LongSide() const { return Turned() ? heightPx_ : widthPx_; }

  float widthPx_ = 1280.0f;
  float heightPx_ = 720.0f;
  float orthoSize_ = 0.83f;
  float centreZ_ = -0.12f;
  float centreX_ = 0.0f;
  std::optional<float> tableSize_;
};

}  // namespace orv::sdl
