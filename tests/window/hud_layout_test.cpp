// The match page's layout on every shape of window the game opens: no control covers a pocket,
// the pot rail, another control or the screen's edge.
#include <gtest/gtest.h>

#include <algorithm>

#include "apps/orvanel/HudLayout.h"
#include "game/account/GameConfig.h"
#include "host/sdl/TopDownCamera.h"

namespace orv::app {
namespace {

TEST(HudLayout, NothingOverlapsAtAnyWindowSizeOrTableSize) {
  struct Size {
    float w, h;
  };
  const Size sizes[] = {{640, 360},   {640, 480},   {800, 600},   {1024, 768},  {1280, 720},
                        {1280, 800},  {1366, 768},  {1920, 1080}, {2560, 1080}, {3440, 1440},
                        {640, 1138},  {720, 1280},  {1080, 1920}, {1440, 3200}, {900, 1000},
                        {7680, 4320}, {640, 4320},  {7680, 360}};
  for (Size s : sizes) {
    // A portrait window turns the table: its limits are those of the long side over the short.
    const GameConfig::CameraLimits limits = GameConfig::LimitsFor(std::max(s.w, s.h) / std::min(s.w, s.h));
    for (float tableSize : {limits.minOrthoSize, (limits.minOrthoSize + limits.maxOrthoSize) * 0.5f, limits.maxOrthoSize}) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << " table size " << tableSize);
      sdl::TopDownCamera cam;
      cam.SetScreen(s.w, s.h);
      cam.SetTableSize(tableSize);
      const HudLayout l(cam);
      const auto controls = l.Controls();
      for (size_t i = 0; i < controls.size(); ++i) {
        const auto& [name, r] = controls[i];
        SCOPED_TRACE(name);
        EXPECT_GT(r.w, 8.0f);
        EXPECT_GT(r.h, 8.0f);
        EXPECT_GE(r.x, 0.0f);
        EXPECT_GE(r.y, 0.0f);
        EXPECT_LE(r.Right(), s.w);
        EXPECT_LE(r.Bottom(), s.h);
        for (size_t k = 0; k < l.pocketCentres.size(); ++k)
          EXPECT_FALSE(r.Touches(l.pocketCentres[k], l.pocketRadii[k])) << "pocket " << k;
        for (size_t j = i + 1; j < controls.size(); ++j)
          EXPECT_FALSE(r.Intersects(controls[j].second)) << controls[j].first;
      }
      // The spin selector: the knob stays inside the ball, the label below it, both on screen.
      EXPECT_LE(l.spinKnobTravel + l.spinKnobRadius, l.spinSelectorRadius);
      EXPECT_FALSE(l.spinSelectorLabel.Touches(l.spinSelector, l.spinSelectorRadius));
      EXPECT_GE(l.spinSelector.y - l.spinSelectorRadius, 0.0f);
      EXPECT_LE(l.spinSelectorLabel.Bottom(), s.h);
      EXPECT_GE(l.spinSelectorLabel.x, 0.0f);
    }
  }
}

}  // namespace
}  // namespace orv::app
