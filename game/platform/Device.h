#pragma once

namespace orv {

// The short haptic patterns of taps on buttons.
enum class HapticPattern { Pop, Peek, Nope };

// Device services the match needs: vibration and keeping the screen awake.
class IDevice {
 public:
  virtual ~IDevice() = default;
  // A short vibration; a device without a motor does nothing.
  virtual void Vibrate() {}
  // A vibration of the given length, milliseconds; by default the standard one.
  virtual void VibrateFor(int milliseconds) { (void)milliseconds; Vibrate(); }
  // Stops a running vibration.
  virtual void CancelVibration() {}
  // A short haptic pattern; by default the standard vibration.
  virtual void Haptic(HapticPattern pattern) { (void)pattern; Vibrate(); }
  // Keep the screen from sleeping (true) or let it sleep after delaySeconds (false).
  virtual void KeepScreenAwake(bool awake, float delaySeconds) { (void)awake; (void)delaySeconds; }
};

// Process-wide device services; a default that does nothing until the host installs one.
void SetDevice(IDevice* device);
IDevice& Device();

}  // namespace orv
