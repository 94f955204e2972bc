/*
 * Checks the SDL host's building blocks one at a time: loop timing, pointer, camera, pot rail,
 * synthesised sound and music playback. Most tests feed in chosen frame times, events or ball
 * states and read the result straight back, so they need no window and no real waiting. The music
 * test is the exception: it opens SDL audio on the dummy driver and lets real time pass.
 */
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <optional>

#include "game/table/TableLayout.h"
#include "host/sdl/FixedStepper.h"
#include "host/sdl/LoopClock.h"
#include "host/sdl/PotRailView.h"
#include "host/sdl/SdlAudio.h"
#include "host/sdl/SdlPointer.h"
#include "host/sdl/Synth.h"
#include "host/sdl/TableGeometry.h"
#include "host/sdl/TopDownCamera.h"

namespace orv::sdl {
namespace {

TEST(LoopTiming, SpeedScalesTheClockAndStallsAreCapped) {
  LoopClock clock(10.0);
  clock.Advance(0.016);
  EXPECT_NEAR(clock.DeltaTime(), 0.16, 1e-6);
  clock.Advance(5.0);  // a stall of five seconds counts as the cap
  // The cap applies to the real frame time before the speed multiplies it, so a fast clock still
  // gets its full scaled share.
  EXPECT_NEAR(clock.DeltaTime(), LoopClock::MAX_REAL_FRAME * 10.0, 1e-6);
  EXPECT_EQ(clock.FrameCount(), 2);
  // A negative frame time gives a zero delta, so game time does not run backwards.
  clock.Advance(-1.0);
  EXPECT_EQ(clock.DeltaTime(), 0.0f);
}

TEST(LoopTiming, FixedStepsCarryTheRemainderAndAreCapped) {
  FixedStepper s(1.0 / 300.0, 100);
  int total = 0;
  for (int i = 0; i < 300; ++i) total += s.StepsDue(1.0 / 300.0);
  EXPECT_EQ(total, 300);  // exact multiples never lose a step to rounding
  total = 0;
  // Sixty frames of 1/60 s make one second, which is 300 steps of 1/300 s.
  for (int i = 0; i < 60; ++i) total += s.StepsDue(1.0 / 60.0);
  EXPECT_EQ(total, 300);
  // One second is worth 300 steps; 100 run and the other 200 are discarded, as the zero-length
  // frame that follows shows.
  EXPECT_EQ(s.StepsDue(1.0), 100);  // a long frame runs at most the cap...
  EXPECT_EQ(s.StepsDue(0.0), 0);    // ...and does not leave a backlog behind
}

// Queued events take effect only in BeginFrame. A release queued behind a press waits for the next
// BeginFrame, so a quick tap still gives one frame of Pressed and Held before Released.
TEST(Pointer, PressAndReleaseInOneFrameAreSeenInTwoAndOriginIsBottomLeft) {
  SdlPointer p;
  p.SetWindowSize(1280, 720);
  p.QueueDown({100, 20});
  p.QueueUp({110, 20});
  p.BeginFrame();
  EXPECT_TRUE(p.Pressed());
  EXPECT_TRUE(p.Held());
  EXPECT_FALSE(p.Released());
  EXPECT_EQ(p.Position().x, 100.0f);
  // Position measures y from the bottom, 720 - 20 = 700, while Pixel keeps the top-left origin of
  // the queued events.
  EXPECT_EQ(p.Position().y, 700.0f);
  p.BeginFrame();
  EXPECT_FALSE(p.Pressed());
  EXPECT_TRUE(p.Released());
  EXPECT_FALSE(p.Held());
  EXPECT_EQ(p.Pixel().x, 110.0f);
  p.BeginFrame();
  EXPECT_FALSE(p.Released());
}

TEST(Pointer, TouchUsesTheFirstFingerAndCaptureHidesThePress) {
  SdlPointer p;
  p.SetWindowSize(1000, 500);
  SDL_Event e{};
  e.type = SDL_FINGERDOWN;
  e.tfinger.fingerId = 7;
  e.tfinger.x = 0.5f;
  e.tfinger.y = 0.2f;
  EXPECT_TRUE(p.HandleEvent(e));
  e.tfinger.fingerId = 8;  // a second finger is ignored
  e.tfinger.x = 0.9f;
  // The second finger's event still counts as handled, but the pointer stays with finger 7. Touch
  // coordinates are fractions of the window: 0.5 * 1000 = 500 and 0.2 * 500 = 100.
  EXPECT_TRUE(p.HandleEvent(e));
  p.BeginFrame();
  EXPECT_EQ(p.Pixel().x, 500.0f);
  EXPECT_EQ(p.Pixel().y, 100.0f);
  // Capture takes effect at once, without a BeginFrame. It masks Pressed, Held and Released, while
  // the Raw readings go on following the finger.
  p.SetCaptured(true);
  EXPECT_FALSE(p.Pressed());
  EXPECT_FALSE(p.Held());
  EXPECT_TRUE(p.RawHeld());
  e.type = SDL_FINGERUP;
  e.tfinger.fingerId = 7;
  p.HandleEvent(e);
  p.BeginFrame();
  EXPECT_TRUE(p.RawReleased());
  EXPECT_FALSE(p.Released());
}

TEST(Camera, FramesTheWholeTableOnEveryAspect) {
  for (auto [w, h] : {std::pair{1280.f, 720.f}, {2560.f, 1600.f}, {2400.f, 1080.f}, {1024.f, 768.f}, {720.f, 1280.f}}) {
    TopDownCamera cam;
    cam.SetScreen(w, h);
    const float ox = TableGeometry::HALF_X + TableGeometry::CUSHION + TableGeometry::RAIL;
    const float oz = TableGeometry::HALF_Z + TableGeometry::CUSHION + TableGeometry::RAIL;
    // The four outer corners of the rails and a point just past the pot rail must fall strictly
    // inside the viewport, whose visible range is 0 to 1 on both axes.
    for (Vector3 corner : {Vector3{ox, 0, oz}, Vector3{-ox, 0, oz}, Vector3{ox, 0, -oz}, Vector3{-ox, 0, -oz},
                           Vector3{TableGeometry::POT_RAIL_X - 0.03f, 0, 0}}) {
      const Vector2 v = cam.WorldToViewport(corner);
      EXPECT_GT(v.x, 0.0f) << w << "x" << h;
      EXPECT_LT(v.x, 1.0f) << w << "x" << h;
      EXPECT_GT(v.y, 0.0f) << w << "x" << h;
      EXPECT_LT(v.y, 1.0f) << w << "x" << h;
    }
  }
  EXPECT_FLOAT_EQ(TopDownCamera::DefaultOrthoSize(16.0f / 9.0f), 0.83f);
  EXPECT_FLOAT_EQ(TopDownCamera::DefaultOrthoSize(1.6f), 0.91f);
}

TEST(Camera, ScreenToWorldInvertsWorldToViewport) {
  TopDownCamera cam;
  cam.SetScreen(1280, 720);
  const Vector3 p{0.31f, 0.0f, -0.77f};
  const Vector2 v = cam.WorldToViewport(p);
  // The second argument is the distance down from the camera, so Height() - 0.8 lands at y = 0.8.
  // x and z come back unchanged although p lies at y = 0, because the projection is orthographic.
  const Vector3 back = cam.ScreenToWorld({v.x * 1280.0f, v.y * 720.0f}, cam.Height() - 0.8f);
  EXPECT_NEAR(back.x, p.x, 1e-5);
  EXPECT_NEAR(back.z, p.z, 1e-5);
  EXPECT_NEAR(back.y, 0.8f, 1e-5);
  // +z runs to the right of the screen, +x up it.
  EXPECT_GT(cam.WorldToViewport({0, 0, 1}).x, cam.WorldToViewport({0, 0, 0}).x);
  EXPECT_GT(cam.WorldToViewport({1, 0, 0}).y, cam.WorldToViewport({0, 0, 0}).y);
}

// The size is half the visible height, held to a span that depends on the aspect. The centre
// shifts in inverse proportion to it: at 16:9 a size of 0.95 gives -0.12 * 0.83 / 0.95, about
// -0.105. A missing size or NaN falls back to the aspect's default.
TEST(Camera, TableSizeSetsTheHalfHeightAndMovesTheCentreByTheRule) {
  struct Case {
    float aspect;
    std::optional<float> size;
    float ortho, centre;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {
      {16.0f / 9.0f, std::nullopt, 0.83f, -0.12f},
      {16.0f / 9.0f, 0.95f, 0.95f, -0.12f * 0.83f / 0.95f},
      {16.0f / 9.0f, 3.0f, 1.0f, -0.12f * 0.83f / 1.0f},  // beyond the slider's span
      {16.0f / 9.0f, 0.1f, 0.83f, -0.12f},
      {1.6f, 1.2f, 1.2f, -0.18f * 0.91f / 1.2f},  // 16:10 is not a wide screen
      {1.6f, nan, 0.91f, -0.18f},
  };
  for (const auto& c : cases) {
    const auto f = TopDownCamera::FramingFor(c.aspect, c.size);
    EXPECT_FLOAT_EQ(f.orthoSize, c.ortho) << c.aspect << " " << c.size.value_or(-1);
    EXPECT_FLOAT_EQ(f.centreZ, c.centre) << c.aspect << " " << c.size.value_or(-1);
  }
  // The applied size outlives a change of screen and is kept within the new screen's span.
  TopDownCamera cam;
  cam.SetScreen(1280, 720);
  cam.SetTableSize(0.95f);
  EXPECT_FLOAT_EQ(cam.OrthoSize(), 0.95f);
  // A half-height of 0.95 shows 1.9 m over 720 pixels, about 379 pixels a metre.
  EXPECT_FLOAT_EQ(cam.PixelsPerMetre(), 720.0f / 1.9f);
  cam.SetScreen(1280, 960);  // 4:3: the span starts at 1.092
  // The requested 0.95 lies below this screen's minimum, 1.456 / 1.333 = 1.092, so it is raised to
  // that.
  EXPECT_FLOAT_EQ(cam.OrthoSize(), 1.456f / (4.0f / 3.0f));
  cam.SetTableSize(std::nullopt);
  cam.SetScreen(1280, 720);
  EXPECT_FLOAT_EQ(cam.OrthoSize(), 0.83f);
  EXPECT_FLOAT_EQ(cam.CentreZ(), -0.12f);
}

TEST(PotRail, BallsLineUpInPottingOrderAndLeaveWhenBackOnTheTable) {
  BallManager balls(TableLayout::Default());
  PotRailView rail;
  balls[BallId::Ball7].potComplete = true;  // never seen on this table: not on its rail
  balls[BallId::Ball7].ball.visible = false;
  // A ball must have been seen on the table before it can join the rail, so this update comes
  // before the other balls are potted. The zero time step refreshes the entries without rolling
  // them.
  rail.Update(balls, 0.0f);
  balls[BallId::Ball5].onPotRail = true;
  rail.Update(balls, 0.0f);
  // Either flag, onPotRail or potComplete, puts a ball on the rail. Ball 5 was flagged an update
  // earlier, so it takes place 0 and the cue ball place 1.
  balls[BallId::CueBall].potComplete = true;
  rail.Update(balls, 0.0f);
  ASSERT_EQ(rail.Entries().size(), 2u);
  EXPECT_EQ(rail.Entries()[0].id, BallId::Ball5);
  EXPECT_EQ(rail.Entries()[1].id, BallId::CueBall);
  EXPECT_EQ(rail.Entries()[1].target, 1.0f);
  // Four seconds in all. The exact comparisons below hold because a ball stops on its target
  // instead of only drawing near it.
  for (int i = 0; i < 200; ++i) rail.Update(balls, 0.02f);  // they roll down to their places
  EXPECT_EQ(rail.Entries()[0].position, 0.0f);
  EXPECT_EQ(rail.Entries()[1].position, 1.0f);
  EXPECT_GT(rail.Entries()[0].rolled, 10.0f);
  balls[BallId::Ball5].HardResetBalls();  // back on the table: it leaves, the cue ball closes up
  rail.Update(balls, 0.0f);
  ASSERT_EQ(rail.Entries().size(), 1u);
  EXPECT_EQ(rail.Entries()[0].target, 0.0f);
  balls.ReRack();
  rail.Update(balls, 0.0f);
  EXPECT_TRUE(rail.Entries().empty());
  balls[BallId::Ball7].potComplete = true;  // seen since the re-rack: now it goes on the rail
  rail.Update(balls, 0.0f);
  ASSERT_EQ(rail.Entries().size(), 1u);
  EXPECT_EQ(rail.Entries()[0].id, BallId::Ball7);
}

TEST(Synth, EverySoundIsAudibleBoundedAndTheSameEachTime) {
  for (SoundId id : {SoundId::BallToBall, SoundId::Cushion, SoundId::PocketDrop, SoundId::StrokeWeak,
                     SoundId::StrokeStrong, SoundId::MenuClick, SoundId::MenuOpen, SoundId::TurnBegin}) {
    const auto a = SynthesizeEffect(id), b = SynthesizeEffect(id);
    ASSERT_FALSE(a.empty());
    // Exact equality: the same id must give identical samples, so an effect cannot depend on
    // unseeded randomness.
    EXPECT_EQ(a, b);
    float peak = 0.0f;
    for (float v : a) peak = std::max(peak, std::fabs(v));
    EXPECT_GT(peak, 0.3f);
    EXPECT_LE(peak, 1.0f);
    EXPECT_LT(std::fabs(a.front()) + std::fabs(a.back()), 0.01f);  // no click at either end
  }
  const auto t1 = SynthesizeTrack(1, 10.0f), t2 = SynthesizeTrack(2, 10.0f);
  EXPECT_EQ(t1.size(), static_cast<size_t>(10 * SYNTH_RATE));
  EXPECT_NE(t1, t2);
  // Each mono sample is written twice, for left and right, and 1.5 is clamped to full scale
  // instead of wrapping round.
  const auto st = ToStereo16({1.5f, -0.5f});
  EXPECT_EQ(st, (std::vector<int16_t>{32767, 32767, -16384, -16384}));
}

}  // namespace
}  // namespace orv::sdl

namespace orv::sdl {
namespace {

TEST(Music, TracksComeFromTheirPathLengthKnownAtOnceAndPlayWhenMade) {
  // Must come before SDL audio is opened, since SDL reads the variable when it picks a driver; the
  // dummy one needs no sound hardware.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  SdlAudio audio;
  EXPECT_FALSE(audio.Load("Sounds/theme.ogg"));  // only the music folder holds tracks
  EXPECT_FALSE(audio.Load("Music/"));
  ASSERT_TRUE(audio.Load("Music/orvanel_theme_1.ogg"));
  EXPECT_DOUBLE_EQ(audio.Length(), SdlAudio::TRACK_SECONDS);  // before the track has been made
  audio.SetVolume(2.0f);
  EXPECT_EQ(audio.Volume(), 1.0f);
  // NaN passes through ordinary comparisons, so it needs its own result: silence.
  audio.SetVolume(std::nanf(""));
  EXPECT_EQ(audio.Volume(), 0.0f);
  audio.Play();
  // At least 120 * 10 ms = 1.2 s of real time, which leaves about 0.2 s for the track to be made
  // and started if the position is to pass 1.0.
  for (int i = 0; i < 120; ++i) {
    audio.Pump();
    SDL_Delay(10);
  }
  EXPECT_GT(audio.Position(), 1.0);
  audio.Pause();
  const double paused = audio.Position();
  SDL_Delay(50);
  EXPECT_DOUBLE_EQ(audio.Position(), paused);  // a pause stops the track's clock
  audio.UnPause();
  // Stop rewinds to zero, where Pause kept the position.
  audio.Stop();
  EXPECT_EQ(audio.Position(), 0.0);
}

}  // namespace
}  // namespace orv::sdl
