#include "apps/orvanel/pages/PageKit.h"


namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

// One popup is open at a time; each kind draws from its own file.
void DrawMenuPopup(PageContext& c) {
  switch (c.ui.Popups().Current()) {
    case PopupType::CueSticks: DrawCueSticksPopup(c); break;
    case PopupType::PlayerStats: DrawPlayerStatsPopup(c); break;
    case PopupType::RewardScreen: DrawRewardScreenPopup(c); break;
    case PopupType::ChallengePopUp: DrawChallengePage(c); break;
    default:
      c.state.profile.shown = PopupType::None;
      DrawNamePrompt(c);
      break;
  }
}

}  // namespace orv::app
