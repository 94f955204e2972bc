#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/audio/AudioController.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

// A page that is not built yet, or that needs the account offline: says so, and leads away.
void DrawPlaceholderPage(PageContext& ctx, int page, bool offline) {
  Widgets& w = ctx.w;
  const Rect body = ctx.body;
  UIManager& ui = ctx.ui;
  MenuState& state = ctx.state;
  const ui::Style& st = w.St();
  // The page number indexes both shared tables, so it must be from 0 to COUNT - 1.
  const Rect col = PageColumn(w, body, PAGE_NAMES[page], 720);
  const float h = std::min(col.h, st.S(300));
  const Rect panel{col.x, col.y, col.w, h};
  w.Panel(panel);
  const Vector2 c{panel.x + panel.w * 0.5f, panel.y + st.S(64)};
  w.DrawIcon(PAGE_ICONS[page], c, st.S(80), Palette::TextDim);
  float y = c.y + st.S(56);
  w.Label(offline ? "Needs an online account" : "Coming soon", c.x, y, Type::Heading, Palette::Text, sdl::Align::Centre);
  y += w.LineHeight(Type::Heading);
  const float bw = std::min(panel.w - 2 * st.Pad(), st.S(360));
  // The button hangs from the panel's bottom edge, and is left out when the text above leaves less
  // than a button's height.
  if (y + st.ButtonHeight() <= panel.Bottom() &&
      w.Button("Go to Pass and Play##leave", {c.x - bw * 0.5f, panel.Bottom() - st.Pad() - st.ButtonHeight(), bw, st.ButtonHeight()},
               "Go to Pass and Play", ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    state.lockedPage = -1;
    ui.Pager().OnBtnPage(MenuPages::PASS_AND_PLAY);
  }
}

}  // namespace orv::app
