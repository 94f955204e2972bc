#include "apps/orvanel/pages/PageKit.h"

#include "game/audio/AudioController.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;

Rect ProfilePopupFrame(PageContext& c, const std::string& title) {
  ui::Widgets& w = c.w;
  const ui::Style& st = w.St();
  ProfilePagesState& s = c.state.profile;
  if (s.shown != c.ui.Popups().Current()) {
    s.shown = c.ui.Popups().Current();
    s.openedAt = w.Now();
  }
  // Wide on a landscape screen, tall on a portrait one; never past the screen's edges.
  const float fw = st.Portrait() ? st.Width() - 2 * st.Gap() : st.S(1120);
  const float fh = st.Portrait() ? std::min(st.Height() - 2 * st.Margin(), st.S(1180)) : st.S(680);
  const Rect in = w.PopupFrame(fw, fh, s.openedAt, title);
  const float bw = st.S(150), bh = st.S(48);
  if (w.Button("Close##" + title, {in.Right() - bw, in.Bottom() - bh, bw, bh}, "Close", ButtonKind::Quiet)) {
    // In a match the cue panel was opened from the pause page, and goes back to it; the back
    // button plays its own sound.
    if (c.ui.Hud() && c.ui.Pause()) {
      AudioController::PlayUISFX(2);
      c.ui.Pause()->Open();
    } else {
      c.ui.Popups().OnPopupButtonBack();
    }
  }
  return in;
}

}  // namespace orv::app
