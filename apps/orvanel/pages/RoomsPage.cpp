/*
 * Draws the rooms as a grid of cards, each with its fee, its prize and a button that starts a
 * match against the computer in that room. The rooms come from the game's configuration, and the
 * player's level decides which of them can be entered. Locked rooms keep their card but show the
 * level they need.
 */
#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/account/GameConfig.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

// The rooms as cards in their colours with fee and prize; online a match against the computer can
// be entered from each.
void DrawRoomsPage(PageContext& ctx) {
  Widgets& w = ctx.w;
  const Rect body = ctx.body;
  const MenuActions& actions = ctx.actions;
  const ui::Style& st = w.St();
  const Rect col = PageColumn(w, body, "Rooms", 1100);
  // Placed from the body's top, not the column's, so it sits beside the title and takes no space
  // from the cards.
  if (w.Button("Cues##rooms", {col.Right() - st.S(150), body.y + st.Pad(), st.S(150), st.S(48)}, "Cues", ButtonKind::Secondary))
    ctx.ui.Popups().EnablePopupOfType(PopupType::CueSticks);
  const auto rooms = GameConfig::Instance().roomData;
  const auto list = rooms ? rooms->GetAllOnlineRoomDetailsList(OptionType::Vs) : std::vector<Room>{};
  const int level = PlayerStatsManager::Instance().CurrentLevel();
  // One column on a tall screen, else every room side by side (the catalogue has a handful).
  const int perRow = st.Portrait() ? 1 : std::clamp(static_cast<int>(list.size()), 1, 4);
  // At most four cards either way: four rows of one in portrait, or one row of up to four.
  const size_t shown = std::min<size_t>(list.size(), static_cast<size_t>(perRow) * (st.Portrait() ? 4 : 1));
  const float cw = (col.w - st.Pad() * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
  const float ch = std::min(st.S(st.Portrait() ? 190 : 260), col.h);
  for (size_t i = 0; i < shown; ++i) {
    const Room& room = list[i];
    // Column and row of the card: in portrait, card 2 is in column 0, row 2.
    const int c = static_cast<int>(i) % perRow, rw = static_cast<int>(i) / perRow;
    const Rect card{col.x + (cw + st.Pad()) * static_cast<float>(c), col.y + (ch + st.Pad()) * static_cast<float>(rw), cw, ch};
    // A card may pass the column's bottom by up to one pad; the first to go further ends the
    // drawing, since those after it are no higher.
    if (card.Bottom() > col.Bottom() + st.Pad()) break;
    const sdl::Rgba colour = ParseColour(room.color, Palette::Secondary);
    w.Panel(card, ui::Shade(colour, -0.55f));
    w.Gradient({card.x + 2, card.y + 2, card.w - 4, st.S(56)}, colour, ui::Shade(colour, -0.35f));
    w.Label(room.Name, card.x + card.w * 0.5f, card.y + st.S(12), Type::Heading, Palette::Text, sdl::Align::Centre);
    float y = card.y + st.S(68);
    // A fee of 100 with a factor of 2 shows a prize of 200.
    const int prize = room.costDetails.EntryFee * room.costDetails.PrizeFactor;
    w.Label("Entry " + std::to_string(room.costDetails.EntryFee), card.x + st.Pad(), y, Type::Body, Palette::Text);
    w.Label("Prize " + std::to_string(prize), card.Right() - st.Pad(), y, Type::Body, Palette::Gold, sdl::Align::Right);
    y += w.LineHeight(Type::Body);
    if (room.RequiredLevel > level)
      w.Label("Unlocks at LV " + std::to_string(room.RequiredLevel), card.x + st.Pad(), y, Type::Small, Palette::TextDim);
    const Rect b{card.x + st.Pad(), card.Bottom() - st.Pad() - st.ButtonHeight(), card.w - 2 * st.Pad(), st.ButtonHeight()};
    // The button needs both the level and an action that is set, so the call below is not made on
    // an empty one.
    if (w.Button("Play the computer##room" + std::to_string(room.id), b, "Play the computer", ButtonKind::Gold,
                 room.RequiredLevel <= level && static_cast<bool>(actions.playComputer)))
      actions.playComputer(room.id);
  }
  if (list.empty()) w.Label("No rooms", col.x, col.y, Type::Body, Palette::TextDim);
}

}  // namespace orv::app
