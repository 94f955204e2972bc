#include <gtest/gtest.h>

#include <cmath>

#include "game/core/GameInput.h"
#include "game/core/Rounding.h"
#include "game/match/GameManager.h"
#include "game/shot/CurrentCueValues.h"
#include "game/shot/ForceSlider.h"
#include "game/match/TableAiming.h"
#include "game/shot/TableWorld.h"
#include "game/table/CollisionDetection.h"
#include "game/table/TableLayout.h"
#include "host/headless/ManualClock.h"
#include "host/headless/ScriptedPointer.h"
#include "host/headless/TopDownCamera.h"

namespace orv {
namespace {

// A pass-and-play break on the shipped table, driven through the pointer from ball in hand to
// the end of the shot.
class TableAimingBreak : public ::testing::Test {
 protected:
  TableAimingBreak() {
    GameManager::ResetInstance();
    GameInput::Reset();
    GameInput::spin = {};
    gm = GameManager::Instance();
    gm->GameMode = GameModes::PassAndPlay;
    world = std::make_unique<TableWorld>(TableLayout::Default(), *gm, [] { return CurrentCueValues(); }, &GameInput::spin);
    cue = &world->cue;
    aiming = std::make_unique<TableAiming>(*world, *gm, nullptr, [] { return 0.3f; }, &clock, &pointer, &camera);
    slider.area = {940, 300, 140, 1400};
    gm->Init();
    gm->OnTurnStart(Players::PlayerOne);
  }
  ~TableAimingBreak() override {
    aiming.reset();
    world.reset();
    GameManager::ResetInstance();
    GameInput::Reset();
  }
  void Frame() {
    clock.Tick(1.0f / 60.0f);
    bounds.Update(pointer);
    slider.Update(pointer);
    aiming->Update();
    pointer.Idle();
  }
  void FixedStep() { world->FixedStep({GameInput::MoveCueBall}); }
  Vector2 Screen(const Vector3& p) const { return camera.WorldToScreen(p); }
  Ball& Cue() { return world->table.CueBall(); }

  ManualClock clock;
  ScriptedPointer pointer;
  TopDownCamera camera = TopDownCamera::FitTable(1080, 1920);
  ForceSlider slider{1080, 1920, false};
  SliderBounds bounds{{820, 0, 260, 1920}};
  GameManager* gm = nullptr;
  std::unique_ptr<TableWorld> world;
  CueController* cue = nullptr;
  std::unique_ptr<TableAiming> aiming;
};

TEST_F(TableAimingBreak, PlaceTheCueBallPullReleaseAndTheShotEnds) {
  // The breaker has the ball in hand and the guide points at the rack.
  EXPECT_TRUE(aiming->hand.sprite.visible);
  Frame();
  EXPECT_EQ(aiming->guide.predictedBallId, BallId::Ball1);
  EXPECT_EQ(aiming->guide.ringLook, RingLook::White);

  // Pick the cue ball up: stick and guide hide until it is put down.
  pointer.Down(Screen(Cue().Position()));
  Frame();
  EXPECT_FALSE(aiming->stick.stick.visible);
  EXPECT_FALSE(aiming->stickShadow.visible);
  EXPECT_FALSE(aiming->guide.virtualBall.visible);
  pointer.Move(Screen({0.2f, Cue().Position().y, -0.8f}));
  Frame();
  pointer.Up();
  Frame();
  EXPECT_TRUE(aiming->stick.stick.visible);
  EXPECT_TRUE(aiming->guide.linesVisible);
  EXPECT_NEAR(Cue().Position().x, 0.2f, 1e-3f);
  EXPECT_EQ(Cue().Position().x, R4(Cue().Position().x));
  FixedStep();  // the pivot follows the resting cue ball
  EXPECT_EQ(cue->cueParent.position, Cue().Position());
  // and the guide is worked out again from the new place, though the cue has not turned.
  Frame();
  const Vector3 start = aiming->guide.lineRenderer1[0];
  EXPECT_NEAR(std::hypot(start.x - Cue().Position().x, start.z - Cue().Position().z), Cue().radius, 1e-5f);

  // Full pull and release: the stroke comes after the release animation.
  pointer.Down({1000, 1500});
  Frame();
  pointer.Move({1000, 1500 - slider.dragLength});
  Frame();
  pointer.Up();
  Frame();
  for (int i = 0; i < 10 && !cue->isHit; ++i) Frame();
  ASSERT_TRUE(cue->isHit);
  EXPECT_FALSE(GameInput::MoveCueBall);
  EXPECT_FALSE(aiming->hand.sprite.visible);
  EXPECT_FALSE(aiming->stick.stick.visible);
  EXPECT_GT(Cue().velocity.Magnitude(), 1.0f);

  int steps = 0;
  while (cue->resetDue && steps < 100000) {
    FixedStep();
    ++steps;
  }
  ASSERT_FALSE(cue->resetDue);
  // The shot was judged and aiming is back, with the guide forced to recompute.
  EXPECT_FALSE(gm->isBreak);
  EXPECT_TRUE(aiming->stick.stick.visible);
  EXPECT_TRUE(aiming->guide.virtualBall.visible);
  EXPECT_EQ(RayManager::lastRotation, -1.0f);
  Frame();
  EXPECT_NE(RayManager::lastRotation, -1.0f);
}

}  // namespace
}  // namespace orv
