#pragma once
#include "game/platform/Engine.h"

namespace orv {

// A primary pointer whose state for the current frame is set by a script. Each call describes one
// frame: Down presses (held in that frame too), Move drags or hovers, Up releases, Idle keeps the
// pointer where it is without an edge.
class ScriptedPointer final : public IPointer {
 public:
  bool Pressed() const override { return pressed_; }
  bool Released() const override { return released_; }
  bool Held() const override { return held_; }
  Vector2 Position() const override { return position_; }

  // Goes down at pos (pixels) in this frame.
  void Down(Vector2 pos) {
    position_ = pos;
    pressed_ = true;
    released_ = false;
    held_ = true;
  }
  // Moves to pos (pixels) without an edge; held stays as it was.
  void Move(Vector2 pos) {
    position_ = pos;
    pressed_ = false;
    released_ = false;
  }
  // Goes up at its current position in this frame.
  void Up() {
    pressed_ = false;
    released_ = true;
    held_ = false;
  }
  // Goes up at pos (pixels) in this frame.
  void Up(Vector2 pos) {
    position_ = pos;
    Up();
  }
  // A frame without an edge.
  void Idle() {
    pressed_ = false;
    released_ = false;
  }

 private:
  Vector2 position_{};
  bool pressed_ = false;
  bool released_ = false;
  bool held_ = false;
};

}  // namespace orv
