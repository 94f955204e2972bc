/*
 * Draws the cue shop and inventory as a popup of category tabs and pages of cards, both from the
 * menus and over a match. Each draw takes a view from the cue panel controller, fits as many cards
 * as the space allows and passes presses on tabs, Use and Buy back to the controller. The page
 * number and last seen category are kept in the profile state between frames. The controller must
 * be opened before its view is read.
 */
#include <algorithm>

#include "apps/orvanel/pages/PageKit.h"
#include "game/audio/AudioController.h"
#include "game/account/PersistentConstants.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/screens/TextFormat.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

namespace {

// Category colours of the cards' headers.
sdl::Rgba CategoryColour(const std::string& category) {
  // A substring search, so the category text may hold other words around the key word. The first
  // match wins, and any other category gets the last colour.
  if (category.find("LEGENDARY") != std::string::npos) return {196, 92, 220, 255};
  if (category.find("CHAMPION") != std::string::npos) return {232, 150, 40, 255};
  if (category.find("PROFESSIONAL") != std::string::npos) return {56, 140, 220, 255};
  return {60, 170, 110, 255};
}

// big: the names in the heading size (a page whose names do not all fit takes the body size).
void DrawCueCard(Widgets& w, CuePanelController& panel, const CueCardView& card, Rect r, bool big) {
  const ui::Style& st = w.St();
  // This one colour tints the header, the stick, the stat bars and, darkened, the whole card of
  // the cue in use.
  const sdl::Rgba colour = CategoryColour(card.category);
  w.Panel(r, card.inUse ? ui::Shade(colour, -0.5f) : Palette::Panel);
  const float head = st.S(64);
  w.Gradient({r.x + 2, r.y + 2, r.w - 4, head}, colour, ui::Shade(colour, -0.4f));
  const float nameW = r.w - 2 * st.Pad();
  const Type nameType = big ? Type::Heading : Type::Body;
  w.Label(w.Fit(card.name, nameW, nameType), r.x + st.Pad(), r.y + (big ? st.S(6) : st.S(10)), nameType);
  w.Label(card.category, r.x + st.Pad(), r.y + st.S(38), Type::Caption, ui::WithAlpha(Palette::Text, 0.85f));
  // The cue itself: a tapered stick in the category's colour.
  const float cy = r.y + head + st.S(20);
  // Three shapes laid over each other make the stick: the full shaft, a darker and slightly
  // thicker butt over the left 35 percent, and a light tip at the right end. The order matters, as
  // later shapes cover earlier ones.
  w.Canvas().FillRoundedRect(r.x + st.Pad(), cy - st.S(4), r.w - 2 * st.Pad(), st.S(8), st.S(4), ui::Shade(colour, 0.2f));
  w.Canvas().FillRoundedRect(r.x + st.Pad(), cy - st.S(5), (r.w - 2 * st.Pad()) * 0.35f, st.S(10), st.S(5), ui::Shade(colour, -0.45f));
  w.Canvas().FillRect(r.Right() - st.Pad() - st.S(10), cy - st.S(4), st.S(10), st.S(8), Palette::Text);
  float y = cy + st.S(20);
  const float labelW = st.S(64), pctW = st.S(56);
  // A row is never lower than a line of its text, so the rows cannot overlap; the thinner bar is
  // centred in it.
  const float barH = st.S(10), row = std::max(w.LineHeight(Type::Small), st.S(22));
  for (const CueStatBar& bar : card.stats) {
    w.Label(bar.name, r.x + st.Pad(), y, Type::Small, Palette::TextDim);
    // The bar fills what the label column on the left and the percent column on the right leave
    // over.
    w.ProgressBar({r.x + st.Pad() + labelW, y + (row - barH) * 0.5f - st.S(2), r.w - 2 * st.Pad() - labelW - pctW, barH}, bar.fill,
                  colour);
    w.Label(bar.percentText, r.Right() - st.Pad(), y, Type::Small, Palette::Text, sdl::Align::Right);
    y += row;
  }
  // An owned cue runs down over its shots until recharged.
  if (card.owned)
    w.Label("Shots " + std::to_string(card.shotsPlayed) + " / " + std::to_string(PersistentConstants::ShotsThreshold), r.x + st.Pad(),
            y + st.S(4), Type::Caption, Palette::TextDim);
  const float bh = st.S(48);
  // The button and the line above it are placed from the card's bottom edge, while the stats run
  // down from the top.
  const Rect b{r.x + st.Pad(), r.Bottom() - st.Pad() - bh, r.w - 2 * st.Pad(), bh};
  // Price or state just above the button.
  const float infoY = b.y - w.LineHeight(Type::Small) - st.S(4);
  // All cards share the words Use and Buy, so the cue's number is added to keep each button's id
  // distinct.
  const std::string id = "##cue" + std::to_string(card.cueID);
  if (card.owned) {
    const std::string note = std::string("Owned") + (card.autoRecharge ? " - auto-recharge" : "");
    w.Label(w.Fit(note, r.w - 2 * st.Pad(), Type::Small), r.x + st.Pad(), infoY, Type::Small, Palette::TextDim);
    // The cue in use gets a badge in place of the button, so it cannot be chosen again.
    if (card.inUse) {
      w.Badge(b, "IN USE", Palette::Primary);
    } else if (w.Button("Use" + id, b, "Use", ButtonKind::Secondary)) {
      AudioController::PlayUISFX(2);
      panel.OnBtnUse(card.cueID);
    }
  } else {
    w.DrawIcon(ui::Icon::Coin, {r.x + st.Pad() + st.S(10), infoY + st.S(11)}, st.S(20), Palette::Gold);
    w.Label(card.priceText, r.x + st.Pad() + st.S(26), infoY, Type::Small, Palette::Gold);
    // Short of coins the button still answers: the toast says why and the store opens.
    if (w.Button("Buy" + id, b, "Buy", card.affordable ? ButtonKind::Gold : ButtonKind::Quiet)) {
      AudioController::PlayUISFX(2);
      panel.OnBtnBuy(card.cueID);
    }
  }
}

}  // namespace

void DrawCueSticksPopup(PageContext& c) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  ProfilePagesState& s = c.state.profile;
  CuePanelController& panel = c.ui.Profile().cues;
  // While another popup is recorded as shown, this one is just opening: the controller is set up
  // and paging starts at the first page.
  if (s.shown != PopupType::CueSticks) {
    panel.Open(c.ui.Hud() != nullptr);
    s.cuePage = 0;
  }
  const Rect in = ProfilePopupFrame(c, "Cues");
  // Taken once after Open. A press later in this frame changes the controller, and the new state
  // shows at the next draw.
  const CuePanelView v = panel.View();
  // Compares with the category last drawn, so the page resets whichever way the category changed.
  if (s.cueCategory != static_cast<int>(v.category)) {
    s.cueCategory = static_cast<int>(v.category);
    s.cuePage = 0;
  }
  // The categories as a row of tabs, the one on show marked.
  const float tabH = st.S(48);
  // The tabs share the width left after the gaps: 4 tabs in 620 with gaps of 20 get (620 - 60) / 4
  // = 140 each.
  const float tabW = (in.w - st.Gap() * static_cast<float>(v.tabs.size() - 1)) / static_cast<float>(v.tabs.size());
  for (size_t i = 0; i < v.tabs.size(); ++i) {
    const CueCategory cat = v.tabs[i];
    const Rect t{in.x + (tabW + st.Gap()) * static_cast<float>(i), in.y, tabW, tabH};
    if (w.Button(std::string(ToString(cat)) + "##cuecat", t, ToString(cat),
                 cat == v.category ? ButtonKind::Primary : ButtonKind::Quiet)) {
      AudioController::PlayUISFX(2);
      panel.OnBtnCategory(cat);
    }
  }
  float top = in.y + tabH + st.Gap();
  w.Label("In use: " + v.inUseName, in.x, top, Type::Small, Palette::TextDim);
  w.Label("Wallet " + FormatThousands(InventoryManagementSystem::Instance().Chips()) + " coins", in.Right(), top, Type::Small,
          Palette::Gold, sdl::Align::Right);
  top += w.LineHeight(Type::Small) + st.Gap();
  // The pager's row is kept free even when there is a single page, so the card area is the same
  // for each category.
  const float bottomRow = st.S(48) + st.Gap();
  const Rect area{in.x, top, in.w, in.Bottom() - bottomRow - top};
  // Leaving here also keeps the paging below from running with zero pages, where the clamp's upper
  // bound would fall below its lower one.
  if (v.cards.empty()) {
    w.Label(v.emptyText, area.x + area.w * 0.5f, area.y + st.Margin(), Type::Body, Palette::TextDim, sdl::Align::Centre);
    return;
  }
  // As many cards as the space holds, a page at a time.
  const float minW = st.S(250), cardH = std::min(area.h, st.S(330));
  // One padding is added to the width because n cards need only n - 1 gaps. With a width of 1000,
  // cards of 250 and padding of 20, 1020 / 270 gives 3 columns, which then widen to fill the row.
  const int cols = std::clamp(static_cast<int>((area.w + st.Pad()) / (minW + st.Pad())), 1, 4);
  const int rows = std::max(1, static_cast<int>((area.h + st.Pad()) / (cardH + st.Pad())));
  const int perPage = cols * rows;
  // Rounds up, so a part-filled last page counts: 7 cards at 3 a page give (7 + 2) / 3 = 3 pages.
  const int pages = (static_cast<int>(v.cards.size()) + perPage - 1) / perPage;
  // The stored page may lie past the end when the list has become shorter or the window has grown
  // to hold more cards.
  s.cuePage = std::clamp(s.cuePage, 0, pages - 1);
  const float cw = (area.w - st.Pad() * static_cast<float>(cols - 1)) / static_cast<float>(cols);
  bool big = true;
  for (int k = 0; k < perPage; ++k) {
    const size_t i = static_cast<size_t>(s.cuePage * perPage + k);
    // One name too wide for the heading size makes the whole page use the smaller size, so its
    // cards match. The limit must stay equal to nameW in DrawCueCard.
    if (i < v.cards.size() && w.Canvas().MeasureText(v.cards[i].name, st.Font(Type::Heading), true).x > cw - 2 * st.Pad())
      big = false;
  }
  for (int k = 0; k < perPage; ++k) {
    const size_t i = static_cast<size_t>(s.cuePage * perPage + k);
    if (i >= v.cards.size()) break;
    // Cards fill row by row: with 3 columns, k = 4 lands in the second column of the second row.
    const Rect r{area.x + (cw + st.Pad()) * static_cast<float>(k % cols), area.y + (cardH + st.Pad()) * static_cast<float>(k / cols),
                 cw, cardH};
    DrawCueCard(w, panel, v.cards[i], r, big);
  }
  if (pages > 1) {
    const float bw = st.S(64), bh = st.S(48), y = in.Bottom() - bh;
    // The cards are already drawn by now, so a page change reaches them at the next draw, while
    // the label beside it shows the new number at once.
    if (w.Button("<##cuepage", {in.x, y, bw, bh}, "<", ButtonKind::Secondary, s.cuePage > 0)) --s.cuePage;
    w.Label(std::to_string(s.cuePage + 1) + " / " + std::to_string(pages), in.x + bw + st.S(44), y + st.S(10), Type::Body,
            Palette::Text, sdl::Align::Centre);
    if (w.Button(">##cuepage", {in.x + bw + st.S(88), y, bw, bh}, ">", ButtonKind::Secondary, s.cuePage + 1 < pages)) ++s.cuePage;
  }
}

// Wraps the bare widgets, UI manager and state in a page context covering the whole screen, so a
// match can show the same popup as the menus. The actions are left at their defaults.
void DrawMatchCuePanel(Widgets& w, UIManager& ui, MenuState& state) {
  const MenuActions none;
  const ui::Style& st = w.St();
  PageContext c{w, ui, state, none, ui.Pager().View(), Rect{0, 0, st.Width(), st.Height()}};
  DrawCueSticksPopup(c);
}

}  // namespace orv::app
