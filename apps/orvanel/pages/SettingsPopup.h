#pragma once
#include <string>

namespace orv::app {

// What the settings popup remembers between frames: when it opened and what is being typed.
struct SettingsPopupState {
  bool shown = false;  // drawn last frame: the opening animation is not started again
  float openedAt = 0.0f;
  std::string name, password;
};

}  // namespace orv::app
