#include "apps/orvanel/MenuPages.h"

#include <cstdlib>

#include "game/account/GameConfig.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/audio/AudioController.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"

namespace orv::app {
namespace {

using ui::ButtonKind;
using ui::Palette::Text;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

constexpr const char* PAGE_NAMES[MenuPages::COUNT] = {"Leaderboards", "Store", "Rooms", "Events", "Pass and Play"};
constexpr ui::Icon PAGE_ICONS[MenuPages::COUNT] = {ui::Icon::Trophy, ui::Icon::Store, ui::Icon::Rooms, ui::Icon::Events,
                                                   ui::Icon::Players};

sdl::Rgba ParseColour(const std::string& hex, sdl::Rgba fallback) {
  if (hex.size() != 7 || hex[0] != '#') return fallback;
  char* end = nullptr;
  const unsigned long v = std::strtoul(hex.c_str() + 1, &end, 16);
  if (end != hex.c_str() + 7) return fallback;
  return {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8), static_cast<uint8_t>(v), 255};
}

// The top bar: who is playing and with what.
void ProfileBar(Widgets& w, const PagerView& pv, const MenuActions& actions) {
  const ui::Style& st = w.St();
  const float barH = st.TopBarHeight();
  w.Gradient({0, 0, st.Width(), barH}, ui::Shade(Palette::Bar, 0.08f), Palette::Bar);
  w.Canvas().FillRect(0, barH - st.S(2), st.Width(), st.S(2), ui::WithAlpha(Palette::PanelEdge, 0.6f));
  const std::string name = PersistentManager::GetString(PersistentConstants::Username, "Player1");
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  const float row = st.S(96);  // the profile row; portrait puts the title row under it
  const float r = st.S(32);
  const Vector2 avatar{st.Margin() + r, row * 0.5f};
  w.Avatar(avatar, r, name);
  w.LevelBadge({avatar.x + r * 0.85f, avatar.y + r * 0.7f}, st.S(20), stats.CurrentLevel());
  const float x = avatar.x + r + st.S(26);
  float y = avatar.y - st.S(34);
  // The name gets what the title (landscape) or the coins (portrait) leave of the row.
  const float quitW = st.S(96);
  const float right = st.Width() - st.Margin();
  const float titleW = w.Canvas().MeasureText("Orvanel Pool", st.Font(Type::Heading), true).x;
  const float limit = st.Portrait() ? right - quitW - st.S(200) : (st.Width() - titleW) * 0.5f - st.Pad();
  const float badgeW = pv.offline ? st.S(84) + st.Gap() : 0.0f;
  const float nameW = w.Label(w.Fit(name, std::max(st.S(60), limit - x - badgeW), Type::Heading), x, y, Type::Heading);
  if (pv.offline) w.Badge({x + nameW + st.Gap(), y + st.S(4), st.S(84), st.S(28)}, "Offline", Palette::Warning);
  y += w.LineHeight(Type::Heading) - st.S(2);
  const std::string league = stats.CurrentRank();
  w.Label(league.empty() ? "No league" : league + " League", x, y, Type::Small, Palette::Gold);
  y += w.LineHeight(Type::Small);
  const float xpW = st.S(200);
  w.ProgressBar({x, y + st.S(2), xpW, st.S(10)}, stats.GetXPFillValue());
  w.Label(std::to_string(stats.CurrentXP()) + " / " + std::to_string(stats.GetXPRequiredForNextLevelString()) + " XP",
          x + xpW + st.Gap(), y - st.S(3), Type::Caption, Palette::TextDim);

  const float bh = st.S(44);
  if (w.Button("Quit##quit", {right - quitW, (row - bh) * 0.5f, quitW, bh}, "Quit", ButtonKind::Quiet) && actions.quit)
    actions.quit();
  w.CoinBadge(right - quitW - st.Pad(), (row - st.S(40)) * 0.5f, InventoryManagementSystem::Instance().Chips());

  // The game's name, and offline the way back online.
  const std::string note = pv.offline ? "Offline: sign in to play online" : "";
  if (st.Portrait()) {
    const float ty = row + st.S(4);
    w.Label("Orvanel Pool", st.Margin(), ty, Type::Body, Palette::TextDim);
    if (!note.empty()) w.Label(note, st.Width() - st.Margin(), ty + st.S(3), Type::Small, Palette::TextDim, sdl::Align::Right);
  } else {
    // Centred between the profile and the coins when there is room for it.
    w.Label("Orvanel Pool", st.Width() * 0.5f, st.S(18), Type::Heading, Palette::Text, sdl::Align::Centre);
    if (!note.empty()) w.Label(note, st.Width() * 0.5f, st.S(56), Type::Small, Palette::TextDim, sdl::Align::Centre);
  }
}

// The page's heading and the column its content uses.
Rect PageColumn(Widgets& w, Rect body, const std::string& title, float maxWidth) {
  const ui::Style& st = w.St();
  const float cw = std::min(body.w - 2 * st.Margin(), st.S(maxWidth));
  const float x = body.x + (body.w - cw) * 0.5f;
  w.Label(title, x, body.y + st.Pad(), Type::Title);
  const float top = body.y + st.Pad() + w.LineHeight(Type::Title) + st.Gap();
  return {x, top, cw, body.Bottom() - top - st.Pad()};
}

void PassAndPlayPage(Widgets& w, Rect body, UIManager& ui) {
  PassNPlayController& p = *ui.PassNPlay();
  const PassNPlayView& v = p.View();
  const ui::Style& st = w.St();
  const Rect col = PageColumn(w, body, "Pass and Play", 720);
  const float fh = st.S(54), r = st.S(27);
  const auto rooms = GameConfig::Instance().roomData;
  const int fee = rooms ? rooms->PracticeFee() : 0;
  const int wallet = InventoryManagementSystem::Instance().Chips();
  const float panelH = st.Pad() * 3 + fh * 2 + st.Pad() + w.LineHeight(Type::Small) * 2 + st.Gap() +
                       w.LineHeight(Type::Body) + st.Pad() + st.ButtonHeight() * (v.continueVisible ? 2.0f : 1.0f) +
                       (v.continueVisible ? st.Gap() : 0.0f);
  const Rect panel{col.x, col.y, col.w, std::min(panelH, col.h)};
  w.Panel(panel);
  float y = panel.y + st.Pad();
  const float fx = panel.x + st.Pad() + r * 2 + st.Pad();
  const float fw = panel.Right() - st.Pad() - fx;
  std::string n1 = v.player1Name, n2 = v.player2Name;
  int editing = -1;
  for (int i = 0; i < 2; ++i) {
    std::string& n = i == 0 ? n1 : n2;
    w.Label(i == 0 ? "Player 1" : "Player 2", fx, y, Type::Small, Palette::TextDim);
    y += w.LineHeight(Type::Small);
    w.Avatar({panel.x + st.Pad() + r, y + fh * 0.5f}, r, n);
    const std::string id = i == 0 ? "##name1" : "##name2";
    if (w.TextField(id, {fx, y, fw, fh}, n, i == 0 ? "Player 1" : "Player 2", 24)) {
      if (i == 0) p.Player1NameChanged(n); else p.Player2NameChanged(n);
    }
    if (w.EditingField() == id) editing = i;
    y += fh + st.Pad();
  }
  p.SetEditingField(editing);
  // Fee and wallet on one line, as the game has always shown them.
  const std::string money = "Entry " + std::to_string(fee) + " Chips    Wallet " + std::to_string(wallet) + " Chips";
  w.Label(money, panel.x + panel.w * 0.5f, y, Type::Body, fee > wallet ? Palette::Warning : Palette::Gold,
          sdl::Align::Centre);
  y += w.LineHeight(Type::Body) + st.Gap();
  const float bw = std::min(fw + r * 2 + st.Pad(), st.S(320));
  // Pressing PLAY switches the button off until the match starts.
  if (w.Button("PLAY##pnp", {panel.x + (panel.w - bw) * 0.5f, y, bw, st.ButtonHeight()}, "PLAY", ButtonKind::Primary,
               v.playInteractable))
    p.OnBtnPassNPlay();
  y += st.ButtonHeight() + st.Gap();
  if (v.continueVisible &&
      w.Button("Sign in##pnpcontinue", {panel.x + (panel.w - bw) * 0.5f, y, bw, st.ButtonHeight()}, "Sign in",
               ButtonKind::Secondary))
    p.OnBtnContinue();
}

void StorePage(Widgets& w, Rect body, UIManager& ui, const PagerView& pv) {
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

// The rooms as cards in their colours with fee and prize; online a match against the computer can
// be entered from each.
void RoomsPage(Widgets& w, Rect body, const MenuActions& actions) {
  const ui::Style& st = w.St();
  const Rect col = PageColumn(w, body, "Rooms", 1100);
  const auto rooms = GameConfig::Instance().roomData;
  const auto list = rooms ? rooms->GetAllOnlineRoomDetailsList(OptionType::Vs) : std::vector<Room>{};
  const int level = PlayerStatsManager::Instance().CurrentLevel();
  // One column on a tall screen, else every room side by side (the catalogue has a handful).
  const int perRow = st.Portrait() ? 1 : std::clamp(static_cast<int>(list.size()), 1, 4);
  const size_t shown = std::min<size_t>(list.size(), static_cast<size_t>(perRow) * (st.Portrait() ? 4 : 1));
  const float cw = (col.w - st.Pad() * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
  const float ch = std::min(st.S(st.Portrait() ? 190 : 260), col.h);
  for (size_t i = 0; i < shown; ++i) {
    const Room& room = list[i];
    const int c = static_cast<int>(i) % perRow, rw = static_cast<int>(i) / perRow;
    const Rect card{col.x + (cw + st.Pad()) * static_cast<float>(c), col.y + (ch + st.Pad()) * static_cast<float>(rw), cw, ch};
    if (card.Bottom() > col.Bottom() + st.Pad()) break;
    const sdl::Rgba colour = ParseColour(room.color, Palette::Secondary);
    w.Panel(card, ui::Shade(colour, -0.55f));
    w.Gradient({card.x + 2, card.y + 2, card.w - 4, st.S(56)}, colour, ui::Shade(colour, -0.35f));
    w.Label(room.Name, card.x + card.w * 0.5f, card.y + st.S(12), Type::Heading, Text, sdl::Align::Centre);
    float y = card.y + st.S(68);
    const int prize = room.costDetails.EntryFee * room.costDetails.PrizeFactor;
    w.Label("Entry " + std::to_string(room.costDetails.EntryFee), card.x + st.Pad(), y, Type::Body, Palette::Text);
    w.Label("Prize " + std::to_string(prize), card.Right() - st.Pad(), y, Type::Body, Palette::Gold, sdl::Align::Right);
    y += w.LineHeight(Type::Body);
    if (room.RequiredLevel > level)
      w.Label("Unlocks at LV " + std::to_string(room.RequiredLevel), card.x + st.Pad(), y, Type::Small, Palette::TextDim);
    const Rect b{card.x + st.Pad(), card.Bottom() - st.Pad() - st.ButtonHeight(), card.w - 2 * st.Pad(), st.ButtonHeight()};
    if (w.Button("Play the computer##room" + std::to_string(room.id), b, "Play the computer", ButtonKind::Gold,
                 room.RequiredLevel <= level && static_cast<bool>(actions.playComputer)))
      actions.playComputer(room.id);
  }
  if (list.empty()) w.Label("No rooms", col.x, col.y, Type::Body, Palette::TextDim);
}

// A page that is not built yet, or that needs the account offline: says so, and leads away.
void PlaceholderPage(Widgets& w, Rect body, UIManager& ui, MenuState& state, int page, bool offline) {
  const ui::Style& st = w.St();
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
  if (y + st.ButtonHeight() <= panel.Bottom() &&
      w.Button("Go to Pass and Play##leave", {c.x - bw * 0.5f, panel.Bottom() - st.Pad() - st.ButtonHeight(), bw, st.ButtonHeight()},
               "Go to Pass and Play", ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    state.lockedPage = -1;
    ui.Pager().OnBtnPage(MenuPages::PASS_AND_PLAY);
  }
}

}  // namespace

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
  if (const int s = w.Swipe(body); s != 0 && pv.enabled && state.lockedPage < 0) {
    const int to = pagerPage - s;
    if (to >= 0 && to < MenuPages::COUNT) next = to;
  }
  if (state.lockedPage >= 0)
    PlaceholderPage(w, body, ui, state, page, true);
  else if (page == MenuPages::PASS_AND_PLAY && ui.PassNPlay())
    PassAndPlayPage(w, body, ui);
  else if (page == MenuPages::STORE && !pv.storeText.empty())
    StorePage(w, body, ui, pv);
  else if (page == MenuPages::ROOMS && !pv.offline)
    RoomsPage(w, body, actions);
  else
    PlaceholderPage(w, body, ui, state, page, pv.offline);
  ProfileBar(w, pv, actions);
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
  if (next >= 0) ui.Pager().Swipe(next);
}

}  // namespace orv::app
