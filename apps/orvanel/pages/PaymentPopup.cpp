/*
 * Draws the confirmation for the payment the store has pending and answers it through Confirm,
 * with true for Pay and false for Cancel. The page state remembers the order on show and when it
 * appeared, so the opening time is set once per order and not on every frame.
 */
#include "apps/orvanel/pages/PageKit.h"

#include "game/audio/AudioController.h"
#include "game/economy/InAppPurchaseManager.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
namespace Palette = ui::Palette;

// The payment step of a purchase, where a payment provider's sheet would stand: what is bought,
// for how much, and Pay or Cancel.
void DrawPaymentPopup(PageContext& c, InAppPurchaseManager& store) {
  const auto& pending = store.PendingPayment();
  StorePageState& s = c.state.store;
  if (!pending) {
    // Forgetting the order makes the next payment count as newly opened.
    s.paymentOrder.clear();
    return;
  }
  ui::Widgets& w = c.w;
  const ui::Style& st = w.St();
  // Comparing ids, not just whether a payment is pending, also restarts the opening time when one
  // order directly follows another.
  if (s.paymentOrder != pending->orderId) {
    s.paymentOrder = pending->orderId;
    s.paymentOpenedAt = w.Now();
  }
  const StoreProduct& p = pending->product;
  const Rect in = w.PopupFrame(st.S(560), st.S(380), s.paymentOpenedAt, "Confirm purchase");
  float y = in.y;
  w.DrawIcon(ui::Icon::Coin, {in.x + in.w * 0.5f, y + st.S(30)}, st.S(52), Palette::Gold);
  y += st.S(68);
  w.Label(p.title, in.x + in.w * 0.5f, y, Type::Heading, Palette::Text, sdl::Align::Centre);
  y += w.LineHeight(Type::Heading);
  w.Label(std::to_string(p.coins) + " Chips for " + p.localizedPriceString, in.x + in.w * 0.5f, y, Type::Body, Palette::Gold,
          sdl::Align::Centre);
  y += w.LineHeight(Type::Body);
  // An id shorter than eight characters is shown whole, as substr stops at the end.
  w.Label("Order " + pending->orderId.substr(0, 8), in.x + in.w * 0.5f, y, Type::Caption, Palette::TextDim, sdl::Align::Centre);
  const float bw = (in.w - st.Pad()) * 0.5f;
  const float by = in.Bottom() - st.ButtonHeight();
  if (w.Button("cancel##payment", {in.x, by, bw, st.ButtonHeight()}, "Cancel", ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    store.Confirm(false);
  }
  if (w.Button("pay##payment", {in.x + bw + st.Pad(), by, bw, st.ButtonHeight()}, "Pay " + p.localizedPriceString)) {
    AudioController::PlayUISFX(2);
    store.Confirm(true);
  }
}

}  // namespace orv::app
