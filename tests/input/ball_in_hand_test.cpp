/*
 * Plays ball in hand through the real input path: a press, moves and a release on the screen, each
 * followed by a frame, and then checks the cue ball, its markers and what the opponent is sent.
 * The cases change the match fake's mode, turn and break flag and GameInput's static flags. Taps
 * that pick nothing up, a turn that passes while the ball is held, and the choice of a pocket
 * marker go through the same path. The hand sprite is tested alone, with callback lists raised by
 * hand.
 */
#include <gtest/gtest.h>

#include "game/core/Rounding.h"
#include "game/shot/HandSprite.h"
#include "tests/input/InputFixture.h"

namespace orv {
namespace {

using test::BALL_Y;

class BallInHand : public test::InputFixture {
 protected:
  // The base constructor has already reset GameInput, so the flag set here holds for the test.
  BallInHand() { GameInput::MoveCueBall = true; }
  Ball& Cue() { return table->CueBall(); }
  // Picks the cue ball up, drags it to each (x, z) in turn and lets go.
  void Drag(std::initializer_list<std::pair<float, float>> to) {
    // Each pointer event gets its own frame, so the stick handles the press, every move and the
    // release one at a time.
    pointer.Down(camera.WorldToScreen(Cue().Position()));
    Frame();
    for (auto [x, z] : to) {
      pointer.Move(Screen(x, z));
      Frame();
    }
    pointer.Up();
    Frame();
  }
};

// A position that is not allowed is refused, not clamped: the ball stays at (0, -0.7) instead of
// stopping at the limit. The point z = -0.3 is refused only because it is a break; -0.9 lies
// behind the line.
TEST_F(BallInHand, DragPlacesTheBallWithinTheLimitsAndBehindTheBreakLine) {
  const struct {
    const char* name;
    bool isBreak;
    float x, z;
    bool moves;
  } cases[] = {
      {"open table", false, 0.2f, 0.4f, true},
      {"break, behind the line", true, -0.3f, -0.9f, true},
      {"break, past the line", true, 0.1f, -0.3f, false},
      {"beyond the side limit", false, 0.53f, 0.0f, false},
      {"beyond the end limit", false, 0.0f, -1.09f, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    match.isBreak = c.isBreak;
    // Each case starts from the same spot, since the previous drag may have left the ball
    // elsewhere.
    Cue().ball.position = {0.0f, BALL_Y, -0.7f};
    Drag({{c.x, c.z}});
    const Vector3 expected = c.moves ? R4(Vector3{c.x, BALL_Y, c.z}) : Vector3{0.0f, BALL_Y, -0.7f};
    // x and z have been through screen pixels and back, so they get a tolerance; y must be exact
    // because a drag never changes the ball's height.
    EXPECT_NEAR(Cue().Position().x, expected.x, 1e-4f);
    EXPECT_NEAR(Cue().Position().z, expected.z, 1e-4f);
    EXPECT_EQ(Cue().Position().y, BALL_Y);
    EXPECT_EQ(Cue().initialPositionBF, Cue().Position());
    EXPECT_FALSE(stick.validCueBallMove);
  }
}

// The first stop at (0.3, 0.2) is free, but the ball still goes back to the pick-up point and not
// to its last free spot. Balls touch at two radii, so 2.05 radii is just clear.
TEST_F(BallInHand, BallDroppedOntoAnotherGoesBackToWhereItWasPickedUp) {
  // Ball3 stands at (0.1, 0.9); the drop point is one radius from its centre.
  Drag({{0.3f, 0.2f}, {0.1f + DEFAULT_BALL_RADIUS, 0.9f}});
  EXPECT_EQ(Cue().Position(), R4(Vector3{0.0f, BALL_Y, -0.7f}));
  // Just clear of it the drop stands.
  Drag({{0.1f + 2.05f * DEFAULT_BALL_RADIUS, 0.9f}});
  EXPECT_NEAR(Cue().Position().x, 0.1f + 2.05f * DEFAULT_BALL_RADIUS, 1e-4f);
}

TEST_F(BallInHand, PickUpHidesTheStickAndOnlineTellsTheOpponent) {
  match.mode = GameModes::PlayOnline;
  pointer.Down(camera.WorldToScreen(Cue().Position()));
  Frame();
  EXPECT_TRUE(stick.validCueBallMove);
  EXPECT_TRUE(stick.ballInHandMarker.visible);
  EXPECT_TRUE(stick.enlargedBallMarker.visible);
  EXPECT_EQ(shownCalls, std::vector<bool>{false});
  EXPECT_EQ(net.enables, std::vector<bool>{false});
  // Held for a quarter of a second: the position goes out about every 0.1 s.
  for (int i = 0; i < 15; ++i) {
    pointer.Move(Screen(0.01f * static_cast<float>(i), -0.7f));
    Frame();
  }
  // Fifteen frames of 1/60 s make 0.25 s, which holds two intervals of 0.1 s. Letting go sends the
  // final position as the third.
  EXPECT_EQ(net.moves, 2);
  EXPECT_FLOAT_EQ(stick.ballInHandMarker.position.x, Cue().Position().x);
  // The aim does not turn while the ball is held.
  EXPECT_EQ(pivot.rotation, Quaternion::Identity());
  pointer.Up();
  Frame();
  EXPECT_EQ(shownCalls, (std::vector<bool>{false, true}));
  EXPECT_EQ(net.enables, (std::vector<bool>{false, true}));
  EXPECT_EQ(net.moves, 3);
  EXPECT_FALSE(stick.ballInHandMarker.visible);
  EXPECT_FALSE(stick.enlargedBallMarker.visible);
}

TEST_F(BallInHand, TapElsewhereRoundsThePositionAndOnlineSendsIt) {
  for (GameModes mode : {GameModes::PassAndPlay, GameModes::PlayOnline}) {
    SCOPED_TRACE(static_cast<int>(mode));
    match.mode = mode;
    // Clears the records of the previous mode, so each mode's calls are counted from zero.
    net = {};
    Cue().ball.position = {0.123456f, BALL_Y, -0.654321f};
    // Any value but -1 would do: the check after the release then shows that the stick has cleared
    // it.
    RayManager::lastRotation = 12.0f;
    pointer.Down(Screen(-0.4f, 0.8f));
    Frame();
    EXPECT_FALSE(stick.validCueBallMove);
    pointer.Up();
    Frame();
    EXPECT_EQ(Cue().Position(), (Vector3{R4(0.123456f), BALL_Y, R4(-0.654321f)}));
    EXPECT_EQ(RayManager::lastRotation, -1.0f);
    EXPECT_EQ(net.moves, mode == GameModes::PlayOnline ? 1 : 0);
    EXPECT_EQ(net.enables, mode == GameModes::PlayOnline ? std::vector<bool>{true} : std::vector<bool>{});
  }
}

// The cue ball overlaps Ball3 by one radius, which would send a dragged ball back. After a tap
// elsewhere only the rounding is applied.
TEST_F(BallInHand, TapElsewhereNextToABallDoesNotMoveTheCueBall) {
  // Nothing was picked up, so there is no pick-up point to go back to.
  Cue().ball.position = {0.1f, BALL_Y, 0.9f - DEFAULT_BALL_RADIUS};
  pointer.Down(Screen(-0.4f, -0.8f));
  Frame();
  pointer.Up();
  Frame();
  EXPECT_EQ(Cue().Position(), R4(Vector3{0.1f, BALL_Y, 0.9f - DEFAULT_BALL_RADIUS}));
}

TEST_F(BallInHand, ComputersTurnIgnoresTheFinger) {
  match.ai = true;
  match.mode = GameModes::PlayOnline;
  match.turn = Players::PlayerTwo;
  Drag({{0.2f, 0.2f}});
  EXPECT_EQ(Cue().Position(), (Vector3{0.0f, BALL_Y, -0.7f}));
  EXPECT_TRUE(shownCalls.empty());
}

TEST_F(BallInHand, ABallStillHeldWhenTheTurnPassesGoesBackAndBlocksNoStroke) {
  const struct {
    const char* name;
    bool computer;
  } cases[] = {{"to the computer", true}, {"to the remote opponent", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both cases share one fixture, so the match, GameInput, the strokes and the ball are all put
    // back before the second.
    match = {};
    match.mode = GameModes::PlayOnline;
    match.ai = c.computer;
    GameInput::Reset();
    GameInput::MoveCueBall = true;
    strokes.clear();
    Cue().ball.position = {0.0f, BALL_Y, -0.7f};
    pointer.Down(camera.WorldToScreen(Cue().Position()));
    Frame();
    pointer.Move(Screen(0.2f, -0.5f));
    Frame();
    ASSERT_TRUE(stick.validCueBallMove);

    // The turn runs out while the finger still holds the cue ball.
    if (c.computer) {
      // The turn is lost in two different ways: the match names player two when the computer
      // plays, while for a remote opponent only GameInput::Inactive changes.
      match.turn = Players::PlayerTwo;
    } else {
      GameInput::Inactive = true;
    }
    pointer.Up();
    Frame();
    EXPECT_FALSE(stick.validCueBallMove);
    // The ball returns to where it was picked up and not to (0.2, -0.5), where the finger had
    // taken it.
    EXPECT_EQ(Cue().Position(), (Vector3{0.0f, BALL_Y, -0.7f}));
    EXPECT_FALSE(stick.ballInHandMarker.visible);
    EXPECT_FALSE(stick.enlargedBallMarker.visible);
    EXPECT_TRUE(shownCalls.back());
    if (c.computer) {
      // The computer's stroke goes through.
      GameInput::Force = 0.6f;
      GameInput::Released = true;
      // Ten frames, a sixth of a second, give the stroke time to reach OnShotRelease.
      for (int i = 0; i < 10; ++i) Frame();
      EXPECT_EQ(strokes, std::vector<float>{0.6f});
    }

    // Back on turn without ball in hand, the player can strike again.
    strokes.clear();
    match.turn = Players::PlayerOne;
    GameInput::Inactive = false;
    GameInput::MoveCueBall = false;
    // The slider is worked directly, without the pointer: press, half power, release. A hold left
    // over from the lost turn would block the stroke, and the count would be 0.
    slider.OnPointerDown({1000, 1500});
    slider.SetValue(0.5f);
    slider.OnPointerUp({1000, 1500});
    for (int i = 0; i < 10; ++i) Frame();
    EXPECT_EQ(strokes.size(), 1u);
  }
}

TEST_F(BallInHand, PocketCallTakesTheMarkerUnderTheFinger) {
  const float xs[] = {-0.565f, -0.565f, 0.565f, 0.565f, 0.6f, -0.6f};
  const float zs[] = {1.122f, -1.122f, -1.122f, 1.122f, 0.0f, 0.0f};
  for (int i = 0; i < 6; ++i) {
    Transform m;
    m.position = {xs[i], BALL_Y, zs[i]};
    stick.pocketMarkers.push_back(m);
  }
  match.call8BallPot = true;
  pointer.Down(Screen(0.0f, 0.3f));  // nowhere near a marker
  Frame();
  pointer.Up();
  Frame();
  EXPECT_TRUE(match.selected.empty());
  EXPECT_TRUE(match.call8BallPot);
  EXPECT_FALSE(stick.validCueBallMove);

  // The press lands about 0.022 from marker 4 at (0.6, 0). It selects at once, without waiting for
  // the release, whereas the earlier tap on open cloth left the request standing.
  pointer.Down(Screen(0.58f, 0.01f));
  Frame();
  EXPECT_EQ(match.selected, std::vector<int>{4});
  EXPECT_EQ(stick.selectedPocketMarker, 4);
  EXPECT_FALSE(match.call8BallPot);
}

// The sprite takes the ball's x and z but keeps its own height of 0.9. Its destructor must leave
// both lists, or a later Raise() would call into a destroyed object.
TEST(HandSpriteMarker, FollowsTheBallInHandNotifications) {
  auto table = test::MakeTable({{BallId::CueBall, 0.2f, -0.8f}});
  CallbackList<> show, hide;
  {
    HandSprite hand(table->CueBall());
    hand.sprite.position.y = 0.9f;
    hand.Subscribe(show, hide);
    show.Raise();
    EXPECT_TRUE(hand.sprite.visible);
    EXPECT_EQ(hand.sprite.position, (Vector3{0.2f, 0.9f, -0.8f}));
    hide.Raise();
    EXPECT_FALSE(hand.sprite.visible);
  }
  EXPECT_EQ(show.Count(), 0u);
  EXPECT_EQ(hide.Count(), 0u);
}

}  // namespace
}  // namespace orv
