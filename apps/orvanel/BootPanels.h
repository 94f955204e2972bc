#pragma once
#include <string>

#include "game/screens/Bootstrap.h"

namespace orv::app {

// Plain panels for the online start-up's choices (agreement, login, connection error, update),
// drawn with Dear ImGui from the controller's view so the online start can be answered in the
// window; the styled start-up screens replace them.
class BootPanels {
 public:
  // Draws what the step asks for and routes its buttons to boot.
  void Draw(BootstrapController& boot);

 private:
  char name_[64] = {};
  char password_[129] = {};
};

}  // namespace orv::app
