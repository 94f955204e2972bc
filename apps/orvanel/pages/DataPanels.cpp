/*
 * Decides whether the events or leaderboards page has a panel open over it, then draws it.
 */
#include "apps/orvanel/pages/PageKit.h"

#include "game/screens/MenuDataPages.h"

namespace orv::app {

bool DataPanelOpen(PageContext& c) {
  MenuDataPages* data = c.ui.MenuData();
  if (!data || c.pv.offline || c.state.lockedPage >= 0) return false;
  if (c.pv.currentPage == MenuPages::EVENTS) return EventsPanelOpen(data->Events());
  if (c.pv.currentPage == MenuPages::LEADERBOARDS) return data->Leaderboards().View().lastWeekVisible;
  return false;
}

// The same test runs again here, so the else branch can only be the leaderboards page.
void DrawDataPanels(PageContext& c) {
  if (!DataPanelOpen(c)) return;
  MenuDataPages* data = c.ui.MenuData();
  if (c.pv.currentPage == MenuPages::EVENTS)
    DrawEventsPanels(c, data->Events());
  else
    DrawLastWeekPanel(c, data->Leaderboards());
}

}  // namespace orv::app
