/*
 * Turns type roles into pixel sizes and blends colours, each channel in float and rounded at the
 * end.
 */
#include "apps/orvanel/ui/Style.h"

#include <cmath>

namespace orv::app::ui {

int Style::Font(Type t) const {
  float px = 20.0f;
  switch (t) {
    case Type::Title: px = 44.0f; break;
    case Type::Heading: px = 28.0f; break;
    case Type::Body: px = 21.0f; break;
    case Type::Small: px = 17.0f; break;
    case Type::Caption: px = 14.0f; break;
  }
  // At scale 1.5 Body is 31.5 and rounds up to 32.
  return static_cast<int>(std::lround(S(px)));
}

namespace {
uint8_t Lerp(uint8_t a, uint8_t b, float t) {
  return static_cast<uint8_t>(std::lround(std::clamp(static_cast<float>(a) + (static_cast<float>(b) - a) * t, 0.0f, 255.0f)));
}
}  // namespace

sdl::Rgba Mix(sdl::Rgba a, sdl::Rgba b, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

// The target keeps the colour's own alpha, so shading never changes opacity.
sdl::Rgba Shade(sdl::Rgba c, float amount) {
  const sdl::Rgba target = amount >= 0.0f ? sdl::Rgba{255, 255, 255, c.a} : sdl::Rgba{0, 0, 0, c.a};
  return Mix(c, target, std::fabs(amount));
}

// Scales the alpha already there: 170 at 0.5 becomes 85.
sdl::Rgba WithAlpha(sdl::Rgba c, float alpha) {
  c.a = static_cast<uint8_t>(std::lround(std::clamp(alpha, 0.0f, 1.0f) * c.a));
  return c;
}

}  // namespace orv::app::ui
