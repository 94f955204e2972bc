#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/audio/AudioController.h"
#include "game/economy/InventoryManagementSystem.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

void DrawStorePage(PageContext& c) {
  Widgets& w = c.w;
  const Rect body = c.body;
  UIManager& ui = c.ui;
  const PagerView& pv = c.pv;
  const ui::Style& st = w.St();
  const Rect col = PageColumn(w, body, "Store", 720);
  const float textH = static_cast<float>(w.Wrap(pv.storeText, col.w - 2 * st.Pad(), Type::Body).size()) * w.LineHeight(Type::Body);
  const float h = st.Pad() * 3 + st.S(64) + textH + (pv.backPage >= 0 ? st.ButtonHeight() + st.Pad() : 0.0f);
  const Rect panel{col.x, col.y, col.w, std::min(h, col.h)};
  w.Panel(panel);
  float y = panel.y + st.Pad();
  w.DrawIcon(ui::Icon::Coin, {panel.x + st.Pad() + st.S(24), y + st.S(28)}, st.S(44), Palette::Gold);
  w.Label("Wallet " + std::to_string(InventoryManagementSystem::Instance().Chips()) + " Chips", panel.x + st.Pad() + st.S(60),
          y + st.S(12), Type::Heading, Palette::Gold);
  y += st.S(64) + st.Pad();
  y += w.Paragraph(pv.storeText, panel.x + st.Pad(), y, panel.w - 2 * st.Pad(), Type::Body, Palette::TextDim);
  if (pv.backPage >= 0) {
    const std::string label = std::string("Back to ") + PAGE_NAMES[pv.backPage];
    const float bw = std::min(panel.w - 2 * st.Pad(),
                              std::max(st.S(360), w.Canvas().MeasureText(label, st.Font(Type::Heading), true).x + 4 * st.Pad()));
    if (w.Button(label + "##storeback", {panel.x + (panel.w - bw) * 0.5f, y + st.Pad(), bw, st.ButtonHeight()}, label,
                 ButtonKind::Secondary)) {
      AudioController::PlayUISFX(2);
      ui.Pager().OnBtnBack();
    }
  }
}

}  // namespace orv::app
