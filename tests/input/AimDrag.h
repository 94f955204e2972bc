#pragma once
#include <cmath>
#include <functional>

#include "game/core/DetMath.h"
#include "game/core/Quaternion.h"
#include "game/core/Transform.h"

namespace orv::test {

// A finger dragged round the cue's pivot on a real screen, through whichever camera and pointer
// the host uses. Screen points are pixels with the origin at the bottom-left (y up), so angles
// are counter-clockwise positive as they look on screen.
struct ScreenDrag {
  std::function<void(Vector2)> down, move;
  std::function<void()> up;
  std::function<void()> frame;                      // one frame: the pointer, then the stick
  std::function<Vector2(const Vector3&)> toScreen;  // table point to screen pixels, y up
};

// The aim's direction on screen, degrees counter-clockwise from screen right.
inline float AimOnScreen(const ScreenDrag& d, const Transform& pivot) {
  const Vector3 tip = pivot.position + Rotate(pivot.rotation, Vector3::Forward()) * 0.3f;
  const Vector2 a = d.toScreen(pivot.position), b = d.toScreen(tip);
  return std::atan2(b.y - a.y, b.x - a.x) * det::RAD2DEG;
}

inline float Wrap180(float deg) {
  while (deg > 180.0f) deg -= 360.0f;
  while (deg <= -180.0f) deg += 360.0f;
  return deg;
}

// Presses at `radius` pixels from the pivot at `fromAimDeg` degrees from the aim's direction on
// screen (0 ahead of the cue ball, 180 on the stick), sweeps `sweepDeg` round the pivot in small
// steps (positive counter-clockwise), holds still until the finger's smoothing has caught up, lets
// go, and returns how far the aim turned on screen (counter-clockwise positive).
inline float DragRoundPivot(const ScreenDrag& d, const Transform& pivot, float fromAimDeg, float sweepDeg,
                            float radius = 150.0f) {
  const Vector2 c = d.toScreen(pivot.position);
  const float before = AimOnScreen(d, pivot);
  const float start = before + fromAimDeg;
  auto at = [&](float deg) {
    const float r = deg * det::DEG2RAD;
    return Vector2{c.x + radius * std::cos(r), c.y + radius * std::sin(r)};
  };
  const int steps = static_cast<int>(std::ceil(std::fabs(sweepDeg) / 3.0f));
  d.down(at(start));
  d.frame();
  for (int i = 1; i <= steps; ++i) {
    d.move(at(start + sweepDeg * static_cast<float>(i) / static_cast<float>(steps)));
    d.frame();
  }
  for (int i = 0; i < 8; ++i) {
    d.move(at(start + sweepDeg));
    d.frame();
  }
  d.up();
  d.frame();
  return Wrap180(AimOnScreen(d, pivot) - before);
}

}  // namespace orv::test
