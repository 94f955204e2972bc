/*
 * Lays out one leaderboard row from both ends towards the middle. The left edge x moves right past
 * the rank and picture, while right moves left past the friend button, the value with its icon and
 * the country chip. The name and the level line share the space left between the two, so those
 * right-hand items have to be placed before the name.
 */
#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "apps/orvanel/ui/NameText.h"
#include "apps/orvanel/ui/PlayerBits.h"
#include "game/account/LoginTypes.h"
#include "game/audio/AudioController.h"
#include "game/screens/TextFormat.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

// Rank, picture, name with level and league, country, value; the player's own row is lit.
void DrawLeaderboardRow(PageContext& c, Rect r, const LeaderboardItem& item, const std::string& league, bool own,
                        ui::Icon valueIcon) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  w.Panel(r, own ? ui::WithAlpha(Palette::Text, 0.22f) : ui::WithAlpha(Palette::PanelRaised, 0.7f), own);
  const float midY = r.y + r.h * 0.5f;
  float x = r.x + st.Pad();
  // First place is gold, second and third use the plain text colour, and from fourth on it is
  // dimmed.
  const sdl::Rgba rankColour = item.rank == 1 ? Palette::Gold : item.rank <= 3 ? Palette::Text : Palette::TextDim;
  w.Label("#" + std::to_string(item.rank), x, midY - w.LineHeight(Type::Body) * 0.5f, Type::Body, rankColour);
  x += st.S(64);
  const float radius = std::min(r.h * 0.38f, st.S(24));
  ui::PlayerAvatar(w, {x + radius, midY}, radius, item.userName, item.userprofileURL);
  x += 2 * radius + st.Gap();
  // From the right: friend button, value, country chip; the name gets what is left.
  float right = r.Right() - st.Pad();
  // Without a friend button no space is kept for it, so the value moves out to the row's edge.
  const bool friendButton = !own && c.actions.sendFriendRequest && !item.id.empty();
  if (friendButton) {
    const float bw = st.S(64), bh = std::min(r.h - st.S(10), st.S(40));
    if (w.Button("Add##friend" + item.id, {right - bw, midY - bh * 0.5f, bw, bh}, "Add", ButtonKind::Secondary)) {
      AudioController::PlayUISFX(2);
      c.actions.sendFriendRequest(item.id);
    }
    right -= bw + st.Gap();
  }
  const std::string value = FormatThousands(item.value);
  // The value is right-aligned, so its width is measured to put the icon just left of its first
  // digit.
  const float valueW = w.Canvas().MeasureText(value, st.Font(Type::Body), false).x;
  w.Label(value, right, midY - w.LineHeight(Type::Body) * 0.5f, Type::Body, Palette::Gold, sdl::Align::Right);
  w.DrawIcon(valueIcon, {right - valueW - st.S(14), midY}, st.S(20), Palette::Gold);
  right -= valueW + st.S(30) + st.Gap();
  const float chipW = st.S(44), chipH = st.S(28);
  ui::CountryChip(w, {right - chipW, midY - chipH * 0.5f, chipW, chipH}, item.usercountryURL);
  right -= chipW + st.Pad();
  // The floor keeps a positive width for the fitting below when the right-hand items use up a
  // narrow row.
  const float nameW = std::max(st.S(40), right - x);
  const float top = r.y + (r.h - w.LineHeight(Type::Body) - w.LineHeight(Type::Caption)) * 0.5f;
  ui::NameLabel(w, item.userName, x, top, nameW, Type::Body);
  const std::string level = "LV " + std::to_string(item.userlevel) + (league.empty() ? "" : "  " + league);
  w.Label(w.Fit(level, nameW, Type::Caption), x, top + w.LineHeight(Type::Body), Type::Caption, Palette::Xp);
}

}  // namespace orv::app
