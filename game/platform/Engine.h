#pragma once
#include "game/core/Clock.h"
#include "game/core/Vector3.h"

namespace orv {

// The primary pointer (mouse or first touch), sampled once per frame.
class IPointer {
 public:
  virtual ~IPointer() = default;
  virtual bool Pressed() const = 0;      // went down in this frame
  virtual bool Released() const = 0;     // went up in this frame
  virtual bool Held() const = 0;         // is down
  virtual Vector2 Position() const = 0;  // screen position in pixels, origin bottom-left
};

// The camera that looks at the table and the screen it draws to.
class ICamera {
 public:
  virtual ~ICamera() = default;
  virtual float ScreenWidth() const = 0;   // pixels
  virtual float ScreenHeight() const = 0;  // pixels
  // World point to viewport coordinates (0..1 across width and height, origin bottom-left).
  virtual Vector2 WorldToViewport(const Vector3& world) const = 0;
  // Screen pixel point to the world point at the given distance from the camera along its view.
  virtual Vector3 ScreenToWorld(const Vector2& screen, float depth) const = 0;
  // Height of the camera above the table plane, metres.
  virtual float Height() const = 0;
};

// What the game's per-frame code reaches of the engine.
struct Engine {
  static inline IClock* clock = nullptr;
  static inline IPointer* pointer = nullptr;
  static inline ICamera* camera = nullptr;
};

}  // namespace orv
