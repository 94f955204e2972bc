#include "apps/orvanel/HudLayout.h"

#include <algorithm>

namespace orv::app {

HudLayout::HudLayout(float w, float h) : width(w), height(h) {
  // The sliding area's height is the power slider's own rule: min(w * 817/2560, h * 817/1600).
  sliderHeight = std::min(w * 817.0f / 2560.0f, h * 817.0f / 1600.0f);
  sliderWidth = std::max(36.0f, h * 0.06f);
  sliderX = std::max(14.0f, w * 0.02f);
  sliderTop = (h - sliderHeight) * 0.5f;
  spinButtonRadius = std::max(24.0f, h * 0.045f);
  spinButton = {w - spinButtonRadius - std::max(16.0f, w * 0.015f), h * 0.5f};
  spinSelectorRadius = std::max(80.0f, h * 0.17f);
  spinSelector = {w * 0.5f, h * 0.5f};
  panelWidth = std::min(380.0f, w * 0.34f);
  panelHeight = std::max(44.0f, h * 0.07f);
  bannerY = h * 0.16f;
}

}  // namespace orv::app
