/*
 * Gives the menu pages their shared tables of names and icons, a colour parser that falls back on
 * unusable input, and the title-and-column layout their content starts from.
 */
#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>
#include <cstdlib>

namespace orv::app {

// Both tables are indexed by page number, so their entries must stay in the same order.
const char* const PAGE_NAMES[MenuPages::COUNT] = {"Leaderboards", "Store", "Rooms", "Events", "Pass and Play"};
const ui::Icon PAGE_ICONS[MenuPages::COUNT] = {ui::Icon::Trophy, ui::Icon::Store, ui::Icon::Rooms, ui::Icon::Events,
                                               ui::Icon::Players};

sdl::Rgba ParseColour(const std::string& hex, sdl::Rgba fallback) {
  if (hex.size() != 7 || hex[0] != '#') return fallback;
  char* end = nullptr;
  const unsigned long v = std::strtoul(hex.c_str() + 1, &end, 16);
  if (end != hex.c_str() + 7) return fallback;
  // Each cast keeps the low eight bits left after its shift: "#ff8000" becomes 255, 128, 0.
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

// The page's heading and the column its content uses.
ui::Rect PageColumn(ui::Widgets& w, ui::Rect body, const std::string& title, float maxWidth) {
  const ui::Style& st = w.St();
  const float cw = std::min(body.w - 2 * st.Margin(), st.S(maxWidth));
  const float x = body.x + (body.w - cw) * 0.5f;
  w.Label(title, x, body.y + st.Pad(), ui::Type::Title);
  const float top = body.y + st.Pad() + w.LineHeight(ui::Type::Title) + st.Gap();
  return ui::Rect{x, top, cw, body.Bottom() - top - st.Pad()};
}

}  // namespace orv::app
