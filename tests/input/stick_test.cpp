#include <gtest/gtest.h>

#include <cmath>

#include "game/core/DetMath.h"
#include "game/core/Rounding.h"
#include "tests/input/AimDrag.h"
#include "tests/input/InputFixture.h"

namespace orv {
namespace {

using test::DragRoundPivot;
using test::InputFixture;
using test::ScreenDrag;

class StickAim : public InputFixture {
 protected:
  // Drags a finger counter-clockwise (on screen) around the pivot by 60 degrees in 5-degree steps
  // and returns the stick's turn in yaw degrees (signed, small turns only).
  float DragArc() {
    const Vector2 c = camera.WorldToScreen(pivot.position);
    const float radius = 300.0f;
    const float startYaw = Yaw();
    for (int i = 0; i <= 12; ++i) {
      const float a = static_cast<float>(i) * 5.0f * det::DEG2RAD;
      const Vector2 p{c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
      if (i == 0) pointer.Down(p); else pointer.Move(p);
      Frame();
    }
    pointer.Up();
    Frame();
    float turn = Yaw() - startYaw;
    if (turn > 180.0f) turn -= 360.0f;
    if (turn < -180.0f) turn += 360.0f;
    return turn;
  }
};

TEST_F(StickAim, SensitivityThreeTurnsAThirdAsFarAsOne) {
  stick.CueSensetivity = 1;
  const float fast = DragArc();
  EXPECT_LT(fast, -20.0f);
  pivot.rotation = Quaternion::Identity();
  stick.CueSensetivity = 3;
  const float slow = DragArc();
  EXPECT_NEAR(slow * 3.0f, fast, 1e-3f);
}

TEST_F(StickAim, TheSettingIsReadWhileAimingSoAChangeAppliesAtOnce) {
  int setting = 1;
  stick.CueSensetivity = 1;  // the value at construction; the source overrides it
  stick.cueSensetivitySource = [&] { return setting; };
  const float fast = DragArc();
  pivot.rotation = Quaternion::Identity();
  setting = 3;
  const float slow = DragArc();
  EXPECT_NEAR(slow * 3.0f, fast, 1e-3f);
  // An unknown value read from the store aims as the fast setting.
  pivot.rotation = Quaternion::Identity();
  setting = 7;
  EXPECT_NEAR(DragArc(), fast, 1e-3f);
}

// Pressing ahead of the cue ball and dragging clockwise (down, on the right of a ball aimed to the
// right) turns the aim clockwise; pressing on the stick and dragging the same way round turns it
// the same way: the stick follows the finger round the pivot, by the finger's angle over the
// sensitivity, in portrait and landscape views.
TEST_F(StickAim, TheStickFollowsTheFingerRoundThePivotOnScreen) {
  const ScreenDrag drag{[&](Vector2 p) { pointer.Down(p); }, [&](Vector2 p) { pointer.Move(p); },
                        [&] { pointer.Up(); }, [&] { Frame(); },
                        [&](const Vector3& w) { return camera.WorldToScreen(w); }};
  for (bool landscape : {false, true}) {
    camera = landscape ? TopDownCamera::FitTable(1920, 1080, true) : TopDownCamera::FitTable(1080, 1920);
    for (int sens : {1, 2, 3}) {
      for (float fromAim : {0.0f, 180.0f}) {
        for (float sweep : {-45.0f, 45.0f}) {
          SCOPED_TRACE(testing::Message() << (landscape ? "landscape" : "portrait") << " sensitivity " << sens
                                          << " from the aim " << fromAim << " sweep " << sweep);
          stick.CueSensetivity = sens;
          pivot.rotation = Quaternion::FromYaw(30.0f);
          EXPECT_NEAR(DragRoundPivot(drag, pivot, fromAim, sweep), sweep / static_cast<float>(sens), 0.05f);
        }
      }
    }
  }
}

TEST_F(StickAim, InputIsIgnoredWhenTheStickMayNotAim) {
  const struct {
    const char* name;
    void (*set)(test::FakeStickMatch&);
  } cases[] = {
      {"spin selector open", [](test::FakeStickMatch&) { GameInput::MoveSpin = true; }},
      {"paused", [](test::FakeStickMatch& m) { m.paused = true; }},
      {"game over", [](test::FakeStickMatch& m) { m.gameOver = true; }},
      {"computer's turn", [](test::FakeStickMatch& m) { m.ai = true; m.mode = GameModes::PlayOnline; m.turn = Players::PlayerTwo; }},
      {"online, controls off", [](test::FakeStickMatch& m) { m.mode = GameModes::PlayOnline; GameInput::Inactive = true; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    match = {};
    GameInput::MoveSpin = GameInput::Inactive = false;
    pivot.rotation = Quaternion::Identity();
    c.set(match);
    EXPECT_NEAR(DragArc(), 0.0f, 1e-6f);
  }
}

TEST_F(StickAim, ControlsOffOnlineDropAPendingRelease) {
  match.mode = GameModes::PlayOnline;
  GameInput::Inactive = true;
  GameInput::Released = true;
  Frame();
  EXPECT_FALSE(GameInput::Released);
  clock.Advance(1.0);
  Frame();
  EXPECT_TRUE(strokes.empty());
}

class StickPull : public InputFixture {
 protected:
  Vector2 SliderTop() const { return {1000, 1500}; }
  // Presses the slider and pulls it down by `share` of the full drag length over a few frames.
  void Pull(float share) {
    pointer.Down(SliderTop());
    Frame();
    for (int i = 1; i <= 4; ++i) {
      pointer.Move({1000, 1500 - slider.dragLength * share * static_cast<float>(i) / 4.0f});
      Frame();
    }
  }
  void RunFrames(int n) {
    for (int i = 0; i < n; ++i) Frame();
  }
};

TEST_F(StickPull, PullSetsPowerAndDrawsTheStickBack) {
  Pull(0.5f);
  EXPECT_TRUE(GameInput::Pulled);
  EXPECT_TRUE(stick.stickpulled);
  EXPECT_NEAR(slider.Value(), 0.5f, 1e-5f);
  EXPECT_NEAR(GameInput::Force, 0.5f, 1e-5f);
  EXPECT_NEAR(stick.StickOffset(), -1.219f + (-1.7f + 1.219f) * 0.5f, 1e-5f);
  EXPECT_NEAR(slider.powerBarOpacity, 0.5f, 1e-5f);
  // Pulling past the full length saturates at 1.
  pointer.Move({1000, 1500 - slider.dragLength * 1.2f});
  Frame();
  EXPECT_EQ(slider.Value(), 1.0f);
}

TEST_F(StickPull, ReleaseThreshold) {
  const struct {
    float value;
    bool stroke;
    float power;
  } cases[] = {{0.0f, false, 0.0f}, {0.019f, false, 0.0f}, {0.02f, true, 0.0f}, {0.51f, true, 0.5f},
               {1.0f, true, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    strokes.clear();
    GameInput::Reset();
    slider.OnPointerDown(SliderTop());
    slider.SetValue(c.value);
    slider.OnPointerUp(SliderTop());
    EXPECT_FALSE(GameInput::Pulled);
    EXPECT_EQ(GameInput::Released, c.stroke);
    EXPECT_NEAR(GameInput::Force, c.power, 1e-6f);
    EXPECT_EQ(slider.Value(), 0.0f);
    RunFrames(10);
    ASSERT_EQ(strokes.size(), c.stroke ? 1u : 0u);
    if (c.stroke) {
      EXPECT_NEAR(strokes[0], c.power, 1e-6f);
    }
  }
}

TEST_F(StickPull, ReleaseAnimationStrikesAfterATenthOfASecond) {
  Pull(1.0f);
  pointer.Up();
  Frame();  // the slider lets go; the stick starts its release
  ASSERT_TRUE(stick.Releasing());
  EXPECT_NEAR(stick.StickOffset(), STICK_FULL_PULL_OFFSET, 1e-5f);
  float last = stick.StickOffset();
  while (stick.Releasing()) {
    EXPECT_TRUE(strokes.empty());
    Frame();
    EXPECT_GE(stick.StickOffset(), last);
    last = stick.StickOffset();
  }
  ASSERT_EQ(strokes.size(), 1u);
  EXPECT_EQ(strokes[0], 1.0f);
  EXPECT_EQ(stick.StickOffset(), STICK_REST_OFFSET);
  EXPECT_FALSE(stick.stickpulled);
  // 0.1 s at 60 frames a second: the stroke comes in the 7th frame after the release.
  EXPECT_EQ(clock.FrameCount(), 5 + 1 + 6);
}

TEST_F(StickPull, LeavingTheSliderAreaCancelsThePull) {
  Pull(0.6f);
  pointer.Move({500, 700});  // off to the left, out of the slider's area
  Frame();
  EXPECT_FALSE(GameInput::Pulled);
  EXPECT_EQ(stick.StickOffset(), STICK_REST_OFFSET);
  EXPECT_FALSE(stick.stickpulled);
  EXPECT_EQ(GameInput::Force, 0.0f);
  // Coming back does not resume the pull, and letting go strikes nothing.
  pointer.Move({1000, 600});
  Frame();
  EXPECT_EQ(slider.Value(), 0.0f);
  pointer.Up();
  Frame();
  RunFrames(10);
  EXPECT_TRUE(strokes.empty());
  EXPECT_FALSE(GameInput::Released);
}

TEST_F(StickPull, OnlineTurnBeginDropsAPullAndShowsTheStickAtRest) {
  Pull(0.7f);
  ASSERT_TRUE(stick.stickpulled);
  stick.enlargedBallMarker.visible = true;
  stick.OnTurnBegin();
  EXPECT_FALSE(GameInput::Pulled);
  EXPECT_FALSE(stick.stickpulled);
  EXPECT_EQ(stick.StickOffset(), STICK_REST_OFFSET);
  EXPECT_FALSE(stick.enlargedBallMarker.visible);
  EXPECT_EQ(shownCalls, std::vector<bool>{true});
  // The finger still on the slider no longer pulls: the slider drops to 0 and no stroke follows.
  pointer.Move({1000, 700});
  Frame();
  EXPECT_EQ(slider.Value(), 0.0f);
  pointer.Up();
  Frame();
  RunFrames(10);
  EXPECT_TRUE(strokes.empty());
}

TEST_F(StickPull, NotInteractableSliderIgnoresThePointer) {
  slider.interactable = false;
  Pull(0.8f);
  pointer.Up();
  Frame();
  RunFrames(10);
  EXPECT_FALSE(GameInput::Pulled);
  EXPECT_TRUE(strokes.empty());
}

TEST(ForceSliderLayout, SizesFollowTheScreen) {
  const ForceSlider s(2560, 1600, true);
  EXPECT_FLOAT_EQ(s.slidingAreaHeight, 817.0f);
  EXPECT_FLOAT_EQ(s.dragLength, 934.0f);
  EXPECT_TRUE(s.guidingHandVisible);
  EXPECT_FLOAT_EQ(ForceSlider(1080, 1920, false).slidingAreaHeight, 1080.0f * 817.0f / 2560.0f);
}

}  // namespace
}  // namespace orv
