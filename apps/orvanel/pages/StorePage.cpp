/*
 * Draws the store page and turns presses into calls on the purchase manager. DrawStorePage picks
 * the offline page when there is a store text or no manager; otherwise it stacks a wallet bar, the
 * catalogue's present state and a back button in one column. The page's widgets are blocked while
 * a payment is pending and released just before the payment popup is drawn last, so the popup
 * answers and the page under it does not.
 */
#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/audio/AudioController.h"
#include "game/economy/AdsManagement.h"
#include "game/screens/TextFormat.h"
#include "game/economy/InAppPurchaseManager.h"
#include "game/economy/InventoryManagementSystem.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

namespace {

// Each pack's card colour, cheapest first.
const sdl::Rgba kPackColours[] = {{46, 138, 196, 255}, {64, 170, 110, 255}, {176, 92, 200, 255}, {214, 140, 40, 255}};

void DrawBackButton(PageContext& c, Rect area) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  // A negative backPage means there is nowhere to go back to; the check must come before it is
  // used as an index into PAGE_NAMES.
  if (c.pv.backPage < 0) return;
  const std::string label = std::string("Back to ") + PAGE_NAMES[c.pv.backPage];
  // The button widens for a long page name, from 360 scaled units up to the width of area.
  const float bw = std::min(area.w, std::max(st.S(360), w.Canvas().MeasureText(label, st.Font(Type::Heading), true).x + 4 * st.Pad()));
  if (w.Button(label + "##storeback", {area.x + (area.w - bw) * 0.5f, area.y, bw, st.ButtonHeight()}, label,
               ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    c.ui.Pager().OnBtnBack();
  }
}

// Offline the store sells nothing: the wallet and where coins come from.
void DrawOfflineStore(PageContext& c) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  const PagerView& pv = c.pv;
  const Rect col = PageColumn(w, c.body, "Store", 720);
  // The lines are counted at the same width the paragraph uses below, so the panel's height is
  // known before the text is drawn.
  const float textH = static_cast<float>(w.Wrap(pv.storeText, col.w - 2 * st.Pad(), Type::Body).size()) * w.LineHeight(Type::Body);
  // The three pads lie above the wallet, under it and under the text. The back button brings its
  // own height and one more pad below it.
  const float h = st.Pad() * 3 + st.S(64) + textH + (pv.backPage >= 0 ? st.ButtonHeight() + st.Pad() : 0.0f);
  const Rect panel{col.x, col.y, col.w, std::min(h, col.h)};
  w.Panel(panel);
  float y = panel.y + st.Pad();
  w.DrawIcon(ui::Icon::Coin, {panel.x + st.Pad() + st.S(24), y + st.S(28)}, st.S(44), Palette::Gold);
  w.Label("Wallet " + std::to_string(InventoryManagementSystem::Instance().Chips()) + " Chips", panel.x + st.Pad() + st.S(60),
          y + st.S(12), Type::Heading, Palette::Gold);
  y += st.S(64) + st.Pad();
  y += w.Paragraph(pv.storeText, panel.x + st.Pad(), y, panel.w - 2 * st.Pad(), Type::Body, Palette::TextDim);
  DrawBackButton(c, {panel.x + st.Pad(), y + st.Pad(), panel.w - 2 * st.Pad(), st.ButtonHeight()});
}

void DrawPackCard(Widgets& w, Rect card, const StoreProduct& p, sdl::Rgba colour, bool enabled, InAppPurchaseManager& store) {
  const ui::Style& st = w.St();
  w.Panel(card, ui::Shade(colour, -0.6f));
  w.Gradient({card.x + 2, card.y + 2, card.w - 4, card.h * 0.55f}, ui::Shade(colour, 0.1f), ui::Shade(colour, -0.45f));
  // A long title steps down a size before it is cut.
  const Type titleType = w.Fit(p.title, card.w - 2 * st.Pad(), Type::Heading) == p.title ? Type::Heading : Type::Body;
  w.Label(w.Fit(p.title, card.w - 2 * st.Pad(), titleType), card.x + card.w * 0.5f, card.y + st.S(12), titleType,
          Palette::Text, sdl::Align::Centre);
  // A stack of coins that grows with the pack.
  const float coinSize = std::min(card.h * 0.22f, st.S(48));
  const Vector2 centre{card.x + card.w * 0.5f, card.y + card.h * 0.36f};
  w.DrawIcon(ui::Icon::Coin, {centre.x - coinSize * 0.35f, centre.y + coinSize * 0.1f}, coinSize * 0.8f, Palette::GoldDark);
  w.DrawIcon(ui::Icon::Coin, centre, coinSize, Palette::Gold);
  w.Label(FormatThousands(p.coins) + " Chips", card.x + card.w * 0.5f, card.y + card.h * 0.55f, Type::Heading, Palette::Gold,
          sdl::Align::Centre);
  const Rect b{card.x + st.Pad(), card.Bottom() - st.Pad() - st.ButtonHeight(), card.w - 2 * st.Pad(), st.ButtonHeight()};
  // The product id keeps the buttons apart, since several cards can carry the same price or the
  // plain Buy.
  if (w.Button("buy##" + p.id, b, p.localizedPriceString.empty() ? "Buy" : p.localizedPriceString, ButtonKind::Primary, enabled)) {
    AudioController::PlayUISFX(2);
    store.Buy(p);
  }
}

}  // namespace

// The store: the wallet, the free-coins video and the coin packs as cards with their prices;
// a pack is bought through the confirmation popup. Offline only the wallet and what to do.
void DrawStorePage(PageContext& c) {
  InAppPurchaseManager* store = c.actions.store;
  if (!c.pv.storeText.empty() || !store) {
    DrawOfflineStore(c);
    return;
  }
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  // Runs on every draw of the page, so it has to bear being called again while already open.
  store->Open();
  // While the payment popup is up, nothing under it answers.
  w.SetBlocked(store->PendingPayment().has_value());
  const Rect col = PageColumn(w, c.body, "Store", 1100);
  // The wallet and the free coins on one bar.
  const float barH = st.S(72);
  const Rect bar{col.x, col.y, col.w, barH};
  w.Panel(bar);
  w.DrawIcon(ui::Icon::Coin, {bar.x + st.Pad() + st.S(20), bar.y + barH * 0.5f}, st.S(36), Palette::Gold);
  w.Label(FormatThousands(InventoryManagementSystem::Instance().Chips()) + " Chips", bar.x + st.Pad() + st.S(48),
          bar.y + (barH - w.LineHeight(Type::Heading)) * 0.5f, Type::Heading, Palette::Gold);
  const bool adReady = AdsManagement::Instance().isAvailable("rewardedVideo");
  const float fw = std::min(st.S(300), bar.w * 0.5f);
  // The video button and the pack buttons share the Busy check, so neither answers while the
  // manager is at work.
  if (w.Button("freecoins##store", {bar.Right() - st.Pad() - fw, bar.y + (barH - st.S(48)) * 0.5f, fw, st.S(48)},
               "Free 35 Chips", ButtonKind::Gold, adReady && !store->Busy())) {
    AudioController::PlayUISFX(2);
    store->GetFreeRewards();
  }

  // Room for the back button is taken from the cards' area beforehand, because the button is
  // placed from the column's bottom.
  const float backH = c.pv.backPage >= 0 ? st.ButtonHeight() + st.Pad() : 0.0f;
  const Rect area{col.x, bar.Bottom() + st.Pad(), col.w, col.Bottom() - bar.Bottom() - st.Pad() - backH};
  switch (store->GetCatalogue()) {
    case InAppPurchaseManager::Catalogue::Ready: {
      const auto& packs = store->Products();
      const int n = static_cast<int>(std::min<size_t>(packs.size(), 8));
      // Landscape fits up to four in a row: 3 packs give 3 columns, 6 give 4. The lower bound of 1
      // keeps an empty list from dividing by zero below.
      const int perRow = st.Portrait() ? 2 : std::clamp(n, 1, 4);
      // Rounds up, so 6 packs at 4 per row need (6 + 3) / 4 = 2 rows.
      const int rows = std::max(1, (n + perRow - 1) / perRow);
      const float cw = (area.w - st.Pad() * static_cast<float>(perRow - 1)) / static_cast<float>(perRow);
      const float ch = std::min(st.S(280), (area.h - st.Pad() * static_cast<float>(rows - 1)) / static_cast<float>(rows));
      for (int i = 0; i < n; ++i) {
        // Cards fill row by row: with 4 per row, i = 5 lands in column 1 of row 1, both counted
        // from 0.
        const Rect card{area.x + (cw + st.Pad()) * static_cast<float>(i % perRow),
                        area.y + (ch + st.Pad()) * static_cast<float>(i / perRow), cw, ch};
        DrawPackCard(w, card, packs[static_cast<size_t>(i)], kPackColours[i % 4], !store->Busy(), *store);
      }
      if (n == 0) w.Label("No coin packs on sale right now", area.x, area.y, Type::Body, Palette::TextDim);
      break;
    }
    case InAppPurchaseManager::Catalogue::Unavailable: {
      const float h = w.Paragraph("The store cannot be reached right now. Your coins are safe; try again in a moment.",
                                  area.x, area.y, area.w, Type::Body, Palette::TextDim);
      const float bw = std::min(area.w, st.S(280));
      if (w.Button("retry##store", {area.x, area.y + h + st.Pad(), bw, st.ButtonHeight()}, "Try again", ButtonKind::Secondary)) {
        AudioController::PlayUISFX(2);
        store->Retry();
      }
      break;
    }
    // Any other catalogue state is shown as still loading.
    default:
      w.Label("Loading the store...", area.x, area.y, Type::Body, Palette::TextDim);
  }
  DrawBackButton(c, {col.x, col.Bottom() - st.ButtonHeight(), col.w, st.ButtonHeight()});
  // Must come before the payment popup, or its own buttons would be blocked with the page. It also
  // keeps the block from reaching whatever is drawn next.
  w.SetBlocked(false);
  DrawPaymentPopup(c, *store);
}

}  // namespace orv::app
