#pragma once

namespace orv {

// Device services the match needs: vibration and keeping the screen awake.
class IDevice {
 public:
  virtual ~IDevice() = default;
  // A short vibration; a device without a motor does nothing.
  virtual void Vibrate() {}
  // Keep the screen from sleeping (true) or let it sleep after delaySeconds (false).
  virtual void KeepScreenAwake(bool awake, float delaySeconds) { (void)awake; (void)delaySeconds; }
};

// Process-wide device services; a default that does nothing until the host installs one.
void SetDevice(IDevice* device);
IDevice& Device();

}  // namespace orv
