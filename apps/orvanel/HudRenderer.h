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
  void DrawCentreText(const HudLayout& l, const std::string& text, float y, int size);
  // The connection's status under the pause button, one box for all its lines.
  void DrawNetworkNotice(const HudLayout& l, const std::string& text);

 private:
  void DrawMiniBall(Vector2 at, float r, int id, float alpha, bool grey);
  sdl::Canvas& canvas_;
};

}  // namespace orv::app
