/*
 * Draws the page that sets up a two-player match on one device: two name fields, the entry fee
 * beside the wallet, and the buttons. The view is read from the controller, and edits and presses
 * go back to it, so the page keeps no state of its own. The panel is sized and drawn first, then y
 * runs down it row by row.
 */
#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/account/GameConfig.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/RoomData.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

void DrawPassAndPlayPage(PageContext& c) {
  Widgets& w = c.w;
  const Rect body = c.body;
  UIManager& ui = c.ui;
  PassNPlayController& p = *ui.PassNPlay();
  const PassNPlayView& v = p.View();
  const ui::Style& st = w.St();
  const Rect col = PageColumn(w, body, "Pass and Play", 720);
  const float fh = st.S(54), r = st.S(27);
  const auto rooms = GameConfig::Instance().roomData;
  const int fee = rooms ? rooms->PracticeFee() : 0;
  const int wallet = InventoryManagementSystem::Instance().Chips();
  // This sum has to follow the rows drawn below: a row added there without its height here runs
  // past the panel. Of the five pads, three are used above and between the fields, and two are
  // left under the last button.
  const float panelH = st.Pad() * 3 + fh * 2 + st.Pad() + w.LineHeight(Type::Small) * 2 + st.Gap() +
                       w.LineHeight(Type::Body) + st.Pad() + st.ButtonHeight() * (v.continueVisible ? 2.0f : 1.0f) +
                       (v.continueVisible ? st.Gap() : 0.0f);
  const Rect panel{col.x, col.y, col.w, std::min(panelH, col.h)};
  w.Panel(panel);
  float y = panel.y + st.Pad();
  const float fx = panel.x + st.Pad() + r * 2 + st.Pad();
  const float fw = panel.Right() - st.Pad() - fx;
  // The view is const, so the fields work on copies, and a copy goes to the controller when its
  // field returns true.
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
  // Reported each frame, with -1 when neither name is being edited.
  p.SetEditingField(editing);
  // Fee and wallet on one line, as the game has always shown them.
  const std::string money = "Entry " + std::to_string(fee) + " Chips    Wallet " + std::to_string(wallet) + " Chips";
  // A fee above the wallet only changes the colour here; whether PLAY can be pressed comes from
  // the view.
  w.Label(money, panel.x + panel.w * 0.5f, y, Type::Body, fee > wallet ? Palette::Warning : Palette::Gold,
          sdl::Align::Centre);
  y += w.LineHeight(Type::Body) + st.Gap();
  // The sum is the panel's width less a pad on each side.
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

}  // namespace orv::app
