#pragma once
#include <deque>

#include "game/platform/Engine.h"

union SDL_Event;

namespace orv::sdl {

// The primary pointer: the left mouse button or the first finger. Events queue up between frames
// and BeginFrame applies them; a press and a release that arrive in one frame are seen in two
// consecutive frames, so no click is lost. Scripts feed the same queue.
class SdlPointer final : public IPointer {
 public:
  // Window size in pixels, for touch coordinates (which SDL gives as 0..1).
  void SetWindowSize(float widthPx, float heightPx);
  // Takes mouse and touch events; returns true when the event was a pointer event.
  bool HandleEvent(const SDL_Event& e);

  // Queue a press, a move or a release at a top-left pixel position.
  void QueueDown(Vector2 pixel);
  void QueueMove(Vector2 pixel);
  void QueueUp(Vector2 pixel);

  // Applies queued events for the new frame: every move, and at most one press or release.
  void BeginFrame();

  // While captured (a press that began over the menus), the game sees no press, hold or release.
  void SetCaptured(bool captured) { captured_ = captured; }
  bool Captured() const { return captured_; }

  bool Pressed() const override { return pressed_ && !captured_; }
  bool Released() const override { return released_ && !captured_; }
  bool Held() const override { return held_ && !captured_; }
  // The state whoever holds the pointer sees, menus included.
  bool RawPressed() const { return pressed_; }
  bool RawReleased() const { return released_; }
  bool RawHeld() const { return held_; }
  Vector2 Position() const override { return {pixel_.x, heightPx_ - pixel_.y}; }
  // Position with the origin at the top-left, pixels.
  Vector2 Pixel() const { return pixel_; }

 private:
  enum class Kind { Down, Move, Up };
  struct Pending {
    Kind kind;
    Vector2 pixel;
  };
  std::deque<Pending> queue_;
  long long touchFinger_ = -1;  // the finger that is the primary pointer, -1 when none
  float widthPx_ = 1280.0f, heightPx_ = 720.0f;
  Vector2 pixel_{};
  bool pressed_ = false, released_ = false, held_ = false, captured_ = false;
};

}  // namespace orv::sdl
