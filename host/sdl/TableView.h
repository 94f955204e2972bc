#pragma once
#include <array>

#include "game/core/Vector3.h"
#include "host/sdl/Canvas.h"

namespace orv::sdl {

// What the table renderer draws besides the balls, filled each frame from the stroke component,
// the cue stick and the aim guide.
struct CueStickView {
  bool visible = false;
  Vector3 pivot;          // the cue ball's centre
  float yawDeg = 0.0f;    // aim direction: 0 along +z, 90 along +x
  float offset = -1.219f; // the stick's local offset: -1.219 at rest, -1.7 at full pull
  float opacity = 1.0f;
  Rgba shaft{222, 190, 140, 255};
  Rgba butt{70, 38, 22, 255};
  Rgba accent{200, 170, 90, 255};
};

struct AimGuideView {
  bool visible = false;
  Vector3 ghostBall;
  std::array<Vector3, 3> line1{};  // cue ball, ghost ball, end of the cue ball's path
  std::array<Vector3, 2> line2{};  // object ball, end of its path
  bool red = false;                // the ball aimed at may not be played
  bool grey = false;               // the opponent's guide, watched
  float radius = 0.0285f;
};

struct PocketCallView {
  bool visible = false;
  int selected = -1;  // 0..5, -1 none
};

}  // namespace orv::sdl
