#include "apps/orvanel/MenuPages.h"

#include <algorithm>
#include <vector>

#include "apps/orvanel/pages/PageKit.h"
#include "game/audio/AudioController.h"
#include "game/screens/SettingsController.h"

namespace orv::app {

using ui::Rect;
using ui::Widgets;

void DrawMenuPages(Widgets& w, UIManager& ui, MenuState& state, const MenuActions& actions) {
  const ui::Style& st = w.St();
  const PagerView& pv = ui.Pager().View();
  w.Backdrop();
  const float top = st.TopBarHeight(), tabs = st.TabBarHeight();
  const Rect body{0, top, st.Width(), st.Height() - top - tabs};
  if (!pv.offline) state.lockedPage = -1;
  const int pagerPage = std::clamp(pv.currentPage, 0, MenuPages::COUNT - 1);
  const int page = state.lockedPage >= 0 ? state.lockedPage : pagerPage;
  // The page moves after this frame's drawing: what is drawn stays one page throughout.
  int next = -1;
  // Under an open popup, the settings popup or a social panel the page and the bars do not answer.
  const bool settingsOpen = actions.settings && actions.settings->View().open;
  const bool popupOpen = ui.Popups().Current() != PopupType::None || ui.Profile().names.View().visible || settingsOpen;
  const bool covered = popupOpen || SocialCoversPage(state, ui);
  w.SetBlocked(covered);
  if (const int s = w.Swipe(body); s != 0 && pv.enabled && state.lockedPage < 0 && !covered) {
    const int to = pagerPage - s;
    if (to >= 0 && to < MenuPages::COUNT) next = to;
  }
  PageContext c{w, ui, state, actions, pv, body};
  if (state.lockedPage >= 0)
    DrawPlaceholderPage(c, page, true);
  else if (page == MenuPages::PASS_AND_PLAY && ui.PassNPlay())
    DrawPassAndPlayPage(c);
  else if (page == MenuPages::STORE)
    DrawStorePage(c);
  else if (page == MenuPages::ROOMS && !pv.offline)
    DrawRoomsPage(c);
  else if (page == MenuPages::LEADERBOARDS && !pv.offline)
    DrawLeaderboardsPage(c);
  else if (page == MenuPages::EVENTS && !pv.offline)
    DrawEventsPage(c);
  else
    DrawPlaceholderPage(c, page, pv.offline);
  DrawProfileBar(w, pv, actions);
  // Offline every page but pass and play is locked and the pager holds there; a locked tab still
  // answers, with what its page needs.
  std::vector<Widgets::Tab> items;
  for (int i = 0; i < MenuPages::COUNT; ++i)
    items.push_back({PAGE_NAMES[i], PAGE_ICONS[i], pv.enabled, pv.offline && i != MenuPages::PASS_AND_PLAY,
                     i == MenuPages::EVENTS && pv.eventsDotVisible});
  if (const int t = w.TabBar({0, st.Height() - tabs, st.Width(), tabs}, items, page); t >= 0) {
    AudioController::PlayUISFX(2);
    const bool locked = items[static_cast<size_t>(t)].locked;
    state.lockedPage = locked && t != pagerPage ? t : -1;
    if (!locked) ui.Pager().OnBtnPage(t);
  }
  DrawSocialMenus(c);  // blocked under a popup of its own accord
  w.SetBlocked(settingsOpen);
  DrawMenuPopup(c);
  w.SetBlocked(false);
  DrawSettingsPopup(c);
  if (next >= 0) ui.Pager().Swipe(next);
}

}  // namespace orv::app
