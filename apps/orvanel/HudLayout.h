#pragma once
#include "game/core/Vector3.h"

namespace orv::app {

// Where the match page's controls sit on a screen of the given size (pixels, origin top-left).
// The power slider stands at the left edge, the spin control at the right, the player panels
// over the top rail, banners at the top centre.
struct HudLayout {
  explicit HudLayout(float width, float height);

  float width, height;
  float ref;  // the height a 16:9 landscape screen of this width would have: sizes follow it
  float sliderX, sliderTop, sliderWidth, sliderHeight;  // the slider's sliding area
  Vector2 spinButton;  // centre of the spin button
  float spinButtonRadius;
  Vector2 spinSelector;  // centre of the open spin selector
  float spinSelectorRadius;
  float panelWidth, panelHeight;
  float bannerY;
};

}  // namespace orv::app
