// The aim through the window's own camera and pointer: the table's long axis across the screen,
// pointer events queued as SDL delivers them (top-left pixels), applied once a frame.
#include <gtest/gtest.h>

#include "host/headless/ManualClock.h"
#include "host/sdl/SdlPointer.h"
#include "host/sdl/TopDownCamera.h"
#include "tests/input/AimDrag.h"
#include "tests/input/InputFixture.h"

namespace orv::test {
namespace {

TEST(WindowAim, TheStickFollowsTheFingerRoundThePivotOnScreen) {
  struct Size {
    float w, h;
  };
  for (Size size : {Size{1280, 720}, Size{640, 360}, Size{720, 1280}}) {
    sdl::TopDownCamera camera;
    camera.SetScreen(size.w, size.h);
    sdl::SdlPointer pointer;
    pointer.SetWindowSize(size.w, size.h);
    ManualClock clock;
    FakeStickMatch match;
    auto table = MakeTable({{BallId::CueBall, 0.1f, -0.5f}});
    Transform pivot;
    pivot.position = table->CueBall().Position();
    StickBehaviour stick(pivot, *table, match, nullptr, &clock, &pointer, &camera);
    GameInput::Reset();
    GameInput::MoveSpin = false;
    // The pointer takes top-left pixels; the drag is described with the origin at the bottom-left.
    auto topLeft = [&](Vector2 p) { return Vector2{p.x, size.h - p.y}; };
    const ScreenDrag drag{[&](Vector2 p) { pointer.QueueDown(topLeft(p)); },
                          [&](Vector2 p) { pointer.QueueMove(topLeft(p)); }, [&] { pointer.QueueUp(pointer.Pixel()); },
                          [&] {
                            clock.Tick(1.0f / 60.0f);
                            pointer.BeginFrame();
                            stick.Update();
                          },
                          [&](const Vector3& w) { return topLeft(camera.WorldToPixel(w)); }};
    for (int sens : {1, 2, 3}) {
      for (float fromAim : {0.0f, 180.0f}) {
        for (float sweep : {-40.0f, 40.0f}) {
          SCOPED_TRACE(testing::Message() << size.w << "x" << size.h << " sensitivity " << sens << " from the aim "
                                          << fromAim << " sweep " << sweep);
          stick.CueSensetivity = sens;
          pivot.rotation = Quaternion::FromYaw(10.0f);
          EXPECT_NEAR(DragRoundPivot(drag, pivot, fromAim, sweep, size.h * 0.2f), sweep / static_cast<float>(sens),
                      0.05f);
        }
      }
    }
  }
  GameInput::Reset();
}

}  // namespace
}  // namespace orv::test
