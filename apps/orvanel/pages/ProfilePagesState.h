#pragma once
#include "game/screens/ScreenTypes.h"

namespace orv::app {

// What the player's own popups (cues, profile, rewards, the name prompt) remember between frames.
struct ProfilePagesState {
  PopupType shown = PopupType::None;  // the popup drawn last frame, to notice one opening
  float openedAt = 0.0f;              // when it opened, for its grow-in
  bool namePromptShown = false;
  float namePromptAt = 0.0f;
  int cuePage = 0;       // the page of cue cards in the current category
  int cueCategory = -1;  // the category those pages belong to
  int group = 0;         // the achievement group on show
  int rewardPage = 0;
};

}  // namespace orv::app
