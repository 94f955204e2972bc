#pragma once
#include "game/platform/Device.h"

namespace orv::sdl {

// Device services on a desktop: no vibration motor; the screen saver is held off while awake.
class SdlDevice final : public IDevice {
 public:
  void Vibrate() override {}
  void KeepScreenAwake(bool awake, float delaySeconds) override;
  bool Awake() const { return awake_; }

 private:
  bool awake_ = false;
};

}  // namespace orv::sdl
