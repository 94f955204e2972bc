#pragma once
#include <string>

#include "apps/orvanel/HudLayout.h"
#include "host/sdl/Canvas.h"

namespace orv {
struct PlayerPanelView;
struct SpinSelectorView;
struct MatchOverBannerView;
}  // namespace orv

namespace orv::app {

// Draws the match page on the canvas from the display logic's views: the two player panels, the
// banner on show, the match-over banner, the power slider and the spin control.
class HudRenderer {
 public:
  explicit HudRenderer(sdl::Canvas& canvas) : canvas_(canvas) {}

  // left: the panel at the left of the screen (its rack runs left to right).
  void DrawPanel(const HudLayout& l, const PlayerPanelView& v, bool left, bool onTurn);
  void DrawBanner(const HudLayout& l, const std::string& text);
  void DrawMatchOver(const HudLayout& l, const MatchOverBannerView& v);
  // The power slider at value 0..1.
  void DrawSlider(const HudLayout& l, float value, bool enabled);
  // The spin button shows the cue ball with the chosen spin point; spin in the unit disc.
  void DrawSpinButton(const HudLayout& l, Vector2 spin, bool enabled);
  void DrawSpinSelector(const HudLayout& l, const SpinSelectorView& v);
  // The pocket call's instruction, the room's prize, the connection's status: each in its place.
  void DrawCallPot(const HudLayout& l, const std::string& text);
  void DrawPrize(const HudLayout& l, const std::string& text);
  void DrawNetworkNotice(const HudLayout& l, const std::string& text);
  // Lines of text on a dark box, shrunk to fit the rectangle.
  void DrawBoxedText(const HudRect& r, const std::string& text, int maxSize, sdl::Rgba c);

 private:
  // The largest size up to size at which text fits width.
  int FitSize(const std::string& text, int size, float width, bool bold);
  // One bold line centred in the rectangle.
  void DrawLabel(const HudRect& r, const std::string& text, sdl::Rgba c);
  void DrawMiniBall(Vector2 at, float r, int id, float alpha, bool grey);
  sdl::Canvas& canvas_;
};

}  // namespace orv::app
