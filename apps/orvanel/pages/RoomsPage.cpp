#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/account/GameConfig.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/screens/RoomListController.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

namespace {

// One room's card: its colours, fee and prize for the balance, its tags and its two ways in.
// Returns the button pressed: 1 play, 2 with a friend, 0 none.
int DrawRoomCard(Widgets& w, const RoomCardView& room, Rect card, int level, bool canPlay) {
  const ui::Style& st = w.St();
  const sdl::Rgba colour = ParseColour(room.color, Palette::Secondary);
  const bool locked = level < room.requiredLevel;
  w.Panel(card, ui::Shade(colour, -0.55f));
  const float head = st.S(48);
  w.Gradient({card.x + 2, card.y + 2, card.w - 4, head}, colour, ui::Shade(colour, -0.35f));
  w.Label(w.Fit(room.name, card.w - 2 * st.Pad(), Type::Heading), card.x + card.w * 0.5f,
          card.y + (head - w.LineHeight(Type::Heading)) * 0.5f + 2, Type::Heading, Palette::Text, sdl::Align::Centre);
  float y = card.y + head + st.Gap();
  const float half = (card.w - 3 * st.Pad()) * 0.5f;
  w.Label("Entry", card.x + st.Pad(), y, Type::Small, Palette::TextDim);
  w.Label("Prize", card.Right() - st.Pad(), y, Type::Small, Palette::TextDim, sdl::Align::Right);
  y += w.LineHeight(Type::Small);
  w.DrawIcon(ui::Icon::Coin, {card.x + st.Pad() + st.S(10), y + w.LineHeight(Type::Body) * 0.5f}, st.S(20), Palette::Gold);
  w.Label(w.Fit(room.card.feeText, half - st.S(24), Type::Body), card.x + st.Pad() + st.S(26), y, Type::Body);
  w.Label(w.Fit(room.card.prizeText, half, Type::Body), card.Right() - st.Pad(), y, Type::Body, Palette::Gold,
          sdl::Align::Right);
  y += w.LineHeight(Type::Body) + st.Gap() * 0.5f;
  // The tags: what is special about the room, or what it needs.
  std::string tag;
  sdl::Rgba tagColour = Palette::TextDim;
  if (locked) {
    tag = "Unlocks at LV " + std::to_string(room.requiredLevel);
    tagColour = Palette::Warning;
  } else if (room.fullBid) {
    tag = room.card.minimumText.empty() ? "Stake your whole balance" : room.card.minimumText;
  } else if (room.callThePocket) {
    tag = "Call the pocket for the 8";
  }
  if (!tag.empty()) w.Label(w.Fit(tag, card.w - 2 * st.Pad(), Type::Small), card.x + st.Pad(), y, Type::Small, tagColour);
  const float bh = std::min(st.ButtonHeight(), st.S(48));
  const Rect play{card.x + st.Pad(), card.Bottom() - st.Pad() - bh, half, bh};
  const Rect pal{play.Right() + st.Pad(), play.y, half, bh};
  const std::string id = std::to_string(room.roomId);
  if (w.Button("Play##room" + id, play, locked ? "Locked" : "Play", ButtonKind::Gold, canPlay && !locked)) return 1;
  if (w.Button("Friend##room" + id, pal, "Friend", ButtonKind::Secondary, canPlay && !locked)) return 2;
  return 0;
}

}  // namespace

// The one-against-one rooms as cards: fee, prize, level lock, call-the-pocket and full-bid rooms.
// Play searches for an opponent (the computer stands in when none comes); Friend hosts or joins
// with a code. A wallet short of the fee gets the toast and the store.
void DrawRoomsPage(PageContext& ctx) {
  Widgets& w = ctx.w;
  const ui::Style& st = w.St();
  const Rect col = PageColumn(w, ctx.body, "Rooms", 1200);
  if (w.Button("Cues##rooms", {col.Right() - st.S(150), ctx.body.y + st.Pad(), st.S(150), st.S(48)}, "Cues", ButtonKind::Secondary))
    ctx.ui.Popups().EnablePopupOfType(PopupType::CueSticks);
  const auto rooms = GameConfig::Instance().roomData;
  if (!rooms) {
    w.Label("No rooms", col.x, col.y, Type::Body, Palette::TextDim);
    return;
  }
  UIManager& ui = ctx.ui;
  const MenuActions& actions = ctx.actions;
  RoomListHooks hooks;
  hooks.toast = [&ui](const std::string& text, float seconds) { ui.Overlay().Toast(text, seconds); };
  hooks.openStore = [&ui] { ui.Pager().OpenStore(); };
  hooks.startMatchmaking = [&actions](const Room& room, bool friendMode) {
    if (actions.openRoom) actions.openRoom(room, friendMode);
  };
  RoomListController list(*rooms, hooks);
  const int32_t balance = InventoryManagementSystem::Instance().Chips();
  list.Refresh(balance);
  const auto& cards = list.View().cards;
  const int level = PlayerStatsManager::Instance().CurrentLevel();
  if (cards.empty()) {
    w.Label("No rooms", col.x, col.y, Type::Body, Palette::TextDim);
    return;
  }
  const int perRow = st.Portrait() ? 2 : 3;
  const int rows = (static_cast<int>(cards.size()) + perRow - 1) / perRow;
  const float cw = (col.w - st.Pad() * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
  const float ch = std::min(st.S(260), (col.h - st.Pad() * static_cast<float>(rows - 1)) / static_cast<float>(rows));
  const bool canPlay = static_cast<bool>(actions.openRoom);
  for (size_t i = 0; i < cards.size(); ++i) {
    const int c = static_cast<int>(i) % perRow, r = static_cast<int>(i) / perRow;
    const Rect card{col.x + (cw + st.Pad()) * static_cast<float>(c), col.y + (ch + st.Pad()) * static_cast<float>(r), cw, ch};
    const int pressed = DrawRoomCard(w, cards[i], card, level, canPlay);
    if (pressed != 0) list.OnPlay(cards[i].roomId, balance, !ctx.pv.offline, pressed == 2);
  }
}

}  // namespace orv::app
