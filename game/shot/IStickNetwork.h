#pragma once

namespace orv {

// What the cue stick tells the online connection controller (filled by the online layer).
class IStickNetwork {
 public:
  virtual ~IStickNetwork() = default;
  // The opponent is told that the stick is shown (true) or hidden while the cue ball is held.
  virtual void OnEnableCueStick(bool enable) = 0;
  // The opponent is told where the held cue ball now is.
  virtual void OnCueBallMoved() = 0;
};

}  // namespace orv
