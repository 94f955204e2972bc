#pragma once
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "game/core/Vector3.h"

namespace orv::sdl {
class TopDownCamera;
}

namespace orv::app {

// A screen rectangle in pixels, origin top-left.
struct HudRect {
  float x = 0, y = 0, w = 0, h = 0;
  float Right() const { return x + w; }
  float Bottom() const { return y + h; }
  bool Intersects(const HudRect& o) const {
    return x < o.Right() && o.x < Right() && y < o.Bottom() && o.y < Bottom();
  }
  // Overlaps the disc of radius r round c.
  bool Touches(Vector2 c, float r) const;
};

// Where the match page's controls sit on the screen (pixels, origin top-left), worked out from
// where the camera puts the table: no control covers a pocket, the pot rail or another control.
// The pause button and the prize stand in the top-left corner, the power slider below them at
// the left edge, the spin control at the right edge, the player panels over the top rail (between
// the pockets when the strip above the table is too low for them), banners and the pocket-call
// text over the cloth below the top middle pocket, the connection notice and the music line in
// the strip below the table beside the pot rail.
struct HudLayout {
  // The default framing of a window of this size.
  HudLayout(float width, float height);
  explicit HudLayout(const sdl::TopDownCamera& camera);

  float width, height;
  bool turned = false;  // a portrait screen with the table along its height
  float frameLeft = 0, frameBottom = 0;  // turned: the table frame's left and bottom edges on screen
  float ref;  // the height a 16:9 landscape screen of this width would have: sizes follow it
  std::array<Vector2, 6> pocketCentres;
  std::array<float, 6> pocketRadii;  // the hole and its rim
  HudRect potRail;

  HudRect pauseButton, prize;
  HudRect panelLeft, panelRight;
  float sliderX, sliderTop, sliderWidth, sliderHeight;  // the slider's sliding area
  HudRect sliderBox;    // the slider with its frame and handle's overhang
  HudRect sliderLabel;  // "POWER"
  Vector2 spinButton;   // centre of the spin button
  float spinButtonRadius;
  HudRect spinLabel;  // "SPIN"
  HudRect banner, callPotText, toastTop, toastBottom;
  float bannerFont;  // text size of banners, the pocket call and toasts
  HudRect networkNotice, musicLine;
  // The open spin selector (modal: it dims everything else): the ball, the knob that moves in it
  // (its centre stays within spinKnobTravel of the ball's centre) and the label below.
  Vector2 spinSelector;
  float spinSelectorRadius, spinKnobRadius, spinKnobTravel;
  HudRect spinSelectorLabel;

  // The controls that share the screen with the table, by name, for checks.
  std::vector<std::pair<std::string, HudRect>> Controls() const;
  float BannerY() const { return banner.y; }

 private:
  void Build();
  // The portrait screen's layout around the turned table: panels above it, the slider in the
  // column at its left, the spin button, the notice and the music line below it.
  void BuildTurned();
};

}  // namespace orv::app
