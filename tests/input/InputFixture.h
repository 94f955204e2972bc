/*
 * Runs the cue stick, the power slider and the cue ball's placement with no device: a scripted
 * finger gives screen pixels, a manual clock gives time, and fakes answer for the match and the
 * network. A test sets the fakes' fields and GameInput's static flags, scripts the pointer, calls
 * Frame(), then reads the pivot, the cue ball, the fakes' records and the two vectors filled by
 * the stick's callbacks. GameInput is shared by the whole process, so it is reset both before and
 * after each test.
 */
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/GameInput.h"
#include "game/shot/ForceSlider.h"
#include "game/shot/IStickMatch.h"
#include "game/shot/IStickNetwork.h"
#include "game/shot/RayManager.h"
#include "game/shot/StickBehaviour.h"
#include "host/headless/ManualClock.h"
#include "host/headless/ScriptedPointer.h"
#include "host/headless/TopDownCamera.h"
#include "tests/support/TableFixture.h"

namespace orv::test {

class FakeStickMatch : public IStickMatch {
 public:
  bool IsPaused() const override { return paused; }
  bool IsGameOver() const override { return gameOver; }
  bool Call8BallPot() const override { return call8BallPot; }
  // Closes the request as it records the index, so the next Call8BallPot() answers false and one
  // request is not answered twice.
  void SetSelectedPocket(int index) override {
    selected.push_back(index);
    call8BallPot = false;
  }
  GameModes GetGameMode() const override { return mode; }
  bool IsAIEnabled() const override { return ai; }
  Players CurrentTurn() const override { return turn; }
  bool IsBreak() const override { return isBreak; }

  bool paused = false, gameOver = false, call8BallPot = false, ai = false, isBreak = false;
  GameModes mode = GameModes::PassAndPlay;
  Players turn = Players::PlayerOne;
  std::vector<int> selected;
};

class FakeStickNetwork : public IStickNetwork {
 public:
  void OnEnableCueStick(bool enable) override { enables.push_back(enable); }
  void OnCueBallMoved() override { ++moves; }
  std::vector<bool> enables;
  int moves = 0;
};

// A portrait 1080x1920 screen over the table, the slider at the right edge, one frame = 1/60 s.
class InputFixture : public ::testing::Test {
 protected:
  static constexpr float DT = 1.0f / 60.0f;

  InputFixture()
      : camera(TopDownCamera::FitTable(1080, 1920)),
        table(MakeTable({{BallId::CueBall, 0.0f, -0.7f}, {BallId::Ball3, 0.1f, 0.9f}})),
        slider(1080, 1920, false),
        bounds({820, 0, 260, 1920}),
        stick(pivot, *table, match, &net, &clock, &pointer, &camera) {
    GameInput::Reset();
    GameInput::MoveSpin = false;
    GameInput::Inactive = false;
    pivot.position = table->CueBall().Position();
    slider.area = {940, 300, 140, 1400};
    stick.onMoveCueBall = [this](bool shown) { shownCalls.push_back(shown); };
    stick.OnShotRelease.Subscribe([this](float p) { strokes.push_back(p); });
  }
  ~InputFixture() override { GameInput::Reset(); }

  // One frame: the user interface first (a pointer leaving an area before it drags), then the stick.
  void Frame() {
    // Time moves first, so the stick reads this frame's time and not the last one's.
    clock.Tick(DT);
    bounds.Update(pointer);
    slider.Update(pointer);
    stick.Update();
    pointer.Idle();
  }
  Vector2 Screen(float x, float z) const { return camera.WorldToScreen({x, BALL_Y, z}); }
  float Yaw() const { return YawOf(Rotate(pivot.rotation, Vector3::Forward())); }

  // The order of these members matters: they are built from top to bottom, and the stick is given
  // the clock, pointer, camera, match, network, table and pivot, so it must stay below them.
  ManualClock clock;
  ScriptedPointer pointer;
  TopDownCamera camera;
  FakeStickMatch match;
  FakeStickNetwork net;
  std::unique_ptr<BallManager> table;
  Transform pivot;
  ForceSlider slider;
  SliderBounds bounds;
  StickBehaviour stick;
  std::vector<bool> shownCalls;
  std::vector<float> strokes;
};

}  // namespace orv::test
