#pragma once
#include <functional>
#include <string>

#include "game/core/Scheduler.h"
#include "game/screens/AchievementBanner.h"
#include "game/screens/CuePanelController.h"
#include "game/screens/NamePromptController.h"
#include "game/screens/ProfilePopupController.h"
#include "game/screens/RewardsController.h"

namespace orv {

// The player's own screens of the menus: the cue panel, the profile with its achievements, the
// rewards, the name prompt, and the unlock banner that shows over every scene.
struct ProfileScreens {
  ProfileScreens(Scheduler& scheduler, std::function<void(const std::string&, float)> toast, std::function<void()> openStore)
      : cues(CuePanelHooks{toast, std::move(openStore)}), rewards(toast), banner(scheduler) {}

  CuePanelController cues;
  ProfilePopupController profile;
  RewardsController rewards;
  NamePromptController names;
  AchievementBanner banner;
};

}  // namespace orv
