#include "apps/orvanel/HudLayout.h"

#include <algorithm>

namespace orv::app {

HudLayout::HudLayout(float w, float h) : width(w), height(h) {
  // Controls are sized from the height a 16:9 landscape screen of this width would have, so a
  // tall screen does not get oversized buttons.
  ref = std::min(h, w * 0.5625f);
  // The sliding area's height is the power slider's own rule: min(w * 817/2560, h * 817/1600).
  sliderHeight = std::min(w * 817.0f / 2560.0f, h * 817.0f / 1600.0f);
  sliderWidth = std::max(30.0f, ref * 0.06f);
  sliderX = std::max(12.0f, w * 0.015f);
  panelWidth = std::min(380.0f, w * 0.34f);
  panelHeight = std::max(44.0f, ref * 0.07f);
  // Landscape: the slider in the middle of the left edge. Portrait: high up under the panels, so
  // the whole drag length for full power fits below it.
  const bool portrait = h > w;
  sliderTop = portrait ? panelHeight + 40.0f : (h - sliderHeight) * 0.5f;
  spinButtonRadius = std::max(22.0f, ref * 0.045f);
  const float margin = std::max(14.0f, w * 0.015f);
  spinButton = portrait ? Vector2{w - spinButtonRadius - margin, h - spinButtonRadius - margin - 60.0f}
                        : Vector2{w - spinButtonRadius - margin, h * 0.5f};
  spinSelectorRadius = std::max(70.0f, ref * 0.17f);
  spinSelector = {w * 0.5f, h * 0.5f};
  bannerY = portrait ? panelHeight + 30.0f : h * 0.16f;
}

}  // namespace orv::app
