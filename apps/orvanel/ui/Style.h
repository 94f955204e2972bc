#pragma once
#include <algorithm>

#include "host/sdl/Canvas.h"

namespace orv::app::ui {

// The menus' one look: colours, type sizes and spacing. Every page takes its numbers from here so
// the pages stay alike; sizes are in reference pixels of a 720-pixel-high landscape screen and
// grow with the window's shorter side.
namespace Palette {
constexpr sdl::Rgba BackgroundTop{22, 44, 78, 255};
constexpr sdl::Rgba BackgroundBottom{7, 14, 30, 255};
constexpr sdl::Rgba Panel{26, 42, 72, 240};
constexpr sdl::Rgba PanelRaised{36, 58, 98, 250};
constexpr sdl::Rgba PanelEdge{78, 110, 160, 255};
constexpr sdl::Rgba Bar{10, 20, 40, 235};
constexpr sdl::Rgba Primary{40, 176, 104, 255};      // the main action of a page
constexpr sdl::Rgba PrimaryDark{22, 120, 70, 255};
constexpr sdl::Rgba Secondary{56, 96, 160, 255};
constexpr sdl::Rgba SecondaryDark{34, 62, 112, 255};
constexpr sdl::Rgba Disabled{62, 70, 86, 255};
constexpr sdl::Rgba DisabledText{128, 136, 150, 255};
constexpr sdl::Rgba Gold{248, 196, 64, 255};
constexpr sdl::Rgba GoldDark{176, 124, 24, 255};
constexpr sdl::Rgba Xp{72, 190, 244, 255};
constexpr sdl::Rgba Track{44, 60, 92, 255};
constexpr sdl::Rgba Field{10, 20, 40, 255};  // where text is typed
constexpr sdl::Rgba Text{246, 248, 252, 255};
constexpr sdl::Rgba TextDim{168, 184, 208, 255};
constexpr sdl::Rgba Warning{236, 120, 72, 255};
constexpr sdl::Rgba Dim{0, 0, 0, 170};  // behind popups
}  // namespace Palette

// Text roles and their reference sizes.
enum class Type { Title, Heading, Body, Small, Caption };

class Style {
 public:
  Style(float width, float height)
      : width_(width), height_(height), scale_(std::clamp(std::min(width, height) / 720.0f, 0.6f, 3.0f)) {}

  float Width() const { return width_; }
  float Height() const { return height_; }
  bool Portrait() const { return height_ > width_; }
  float Scale() const { return scale_; }
  // A reference length in pixels.
  float S(float reference) const { return reference * scale_; }
  int Font(Type t) const;
  bool Bold(Type t) const { return t == Type::Title || t == Type::Heading; }

  // Spacing steps.
  float Gap() const { return S(8.0f); }
  float Pad() const { return S(16.0f); }
  float Margin() const { return S(24.0f); }
  float Radius() const { return S(12.0f); }
  float ButtonHeight() const { return S(56.0f); }
  float TopBarHeight() const { return S(Portrait() ? 150.0f : 96.0f); }
  float TabBarHeight() const { return S(84.0f); }

 private:
  float width_, height_, scale_;
};

// Mixes two colours, t 0..1 from a to b.
sdl::Rgba Mix(sdl::Rgba a, sdl::Rgba b, float t);
// The colour lightened (amount > 0) or darkened (amount < 0), -1..1.
sdl::Rgba Shade(sdl::Rgba c, float amount);
sdl::Rgba WithAlpha(sdl::Rgba c, float alpha);

}  // namespace orv::app::ui
