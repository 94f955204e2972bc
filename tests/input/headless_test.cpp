/*
 * Checks that the top-down camera maps a table point to the screen and back without loss, keeps
 * the whole table in view and turns the right way in each orientation.
 */
#include <gtest/gtest.h>

#include "host/headless/TopDownCamera.h"

namespace orv {
namespace {

TEST(TopDownCamera, ProjectsBothWaysInPortraitAndLandscape) {
  for (bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    const TopDownCamera cam = TopDownCamera::FitTable(1000, 2000, landscape);
    const Vector3 p{0.3f, 0.75f, -0.9f};
    const Vector2 v = cam.WorldToViewport(p);
    // Viewport values run from 0 to 1, so they are scaled to pixels first. The depth is measured
    // down from the camera, which for a point at y = 0.75 is Height() - 0.75.
    const Vector3 back = cam.ScreenToWorld({v.x * 1000, v.y * 2000}, cam.Height() - 0.75f);
    EXPECT_NEAR(back.x, p.x, 1e-5f);
    EXPECT_NEAR(back.y, p.y, 1e-5f);
    EXPECT_NEAR(back.z, p.z, 1e-5f);
    // The table's corners are on screen.
    for (float sx : {-1.0f, 1.0f})
      for (float sz : {-1.0f, 1.0f}) {
        const Vector2 c = cam.WorldToViewport({sx * 0.565f, 0, sz * 1.122f});
        EXPECT_TRUE(c.x > 0 && c.x < 1 && c.y > 0 && c.y < 1);
      }
  }
  // Portrait: screen up is +z; landscape: screen right is +z.
  EXPECT_GT(TopDownCamera::FitTable(1000, 2000).WorldToViewport({0, 0, 1}).y, 0.5f);
  EXPECT_GT(TopDownCamera::FitTable(2000, 1000, true).WorldToViewport({0, 0, 1}).x, 0.5f);
}

}  // namespace
}  // namespace orv
