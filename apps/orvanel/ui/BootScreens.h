#pragma once
#include <functional>
#include <string>

#include "apps/orvanel/ui/Widgets.h"
#include "game/screens/Bootstrap.h"

namespace orv::app::ui {

// The start-up screens' buttons; unset ones are not offered.
struct BootActions {
  std::function<void()> agree, readAgreement, guest, update, quit, retry, playOffline;
  std::function<void(const std::string& name, const std::string& password)> social;
};

// What the start-up screens remember between frames: the social login popup and what was typed.
struct BootScreenState {
  bool socialOpen = false;
  float socialOpenedAt = 0.0f;
  bool promptTaken = false;  // the start-up's own request for the popup was answered once
  std::string name, password;
};

// The game's mark: an eight ball and the name.
void DrawLogo(Widgets& w, Vector2 centre, float size, float alpha = 1.0f);

// The start-up screen of the step in view: splash, agreement, the login choice with its social
// popup, the status line with the loading bar and the tip, the connection panels.
void DrawBootScreen(Widgets& w, const BootView& view, float loadingBar, BootScreenState& state,
                    const BootActions& actions);

// The loading screen between scenes: the bar and a saying (lines split at '\n'); the start-up's
// tip along the bottom while the menus load for the first time.
void DrawLoadingScreen(Widgets& w, float progress, const std::string& quote, const std::string& tip = {});

}  // namespace orv::app::ui
