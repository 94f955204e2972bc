/*
 * Draws the account popup afresh each frame from the settings controller's view and the little
 * state kept between frames. The controller decides whether the popup is open; the state only
 * notices the change, so the opening time is stamped once. Text and fields are laid out downwards
 * from the top, the two buttons upwards from the bottom, and a press hands control back to the
 * controller.
 */
#include "apps/orvanel/pages/PageKit.h"
#include "game/screens/SettingsController.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
namespace Palette = ui::Palette;

// The settings popup's account part: who is playing, and the social button (sign in with a name
// and password, or sign out).
void DrawSettingsPopup(PageContext& c) {
  SettingsController* settings = c.actions.settings;
  SettingsPopupState& s = c.state.settings;
  if (!settings || !settings->View().open) {
    s.shown = false;
    return;
  }
  ui::Widgets& w = c.w;
  const ui::Style& st = w.St();
  if (!s.shown) {
    s.shown = true;
    s.openedAt = w.Now();
  }
  const SettingsView& v = settings->View();
  using Social = SettingsView::Social;
  const bool signedIn = v.social == Social::SignedIn;
  const bool typing = !signedIn && v.online;  // the name and password fields
  const float fh = st.S(52);
  // Each field takes a label line, a box and a gap. This sum must match the steps of y further
  // down, or the fields run into the buttons.
  const float fields = typing ? 2 * (w.LineHeight(Type::Small) + fh + st.Gap()) : 0.0f;
  const Rect in = w.PopupFrame(st.S(560), st.S(150) + fields + st.ButtonHeight() + st.Pad() * 2, s.openedAt, "Settings");
  float y = in.y;
  w.Label(w.Fit(v.account, in.w, Type::Body), in.x, y, Type::Body);
  y += w.LineHeight(Type::Body);
  const std::string note = !v.online && !signedIn ? "Signing in needs a connection to the server" : v.status;
  const sdl::Rgba noteColour = v.social == Social::Failed ? Palette::Warning : Palette::TextDim;
  if (!note.empty()) y += w.Paragraph(note, in.x, y, in.w, Type::Small, noteColour);
  y += st.Gap();
  if (typing) {
    w.Label("Name", in.x, y, Type::Small, Palette::TextDim);
    y += w.LineHeight(Type::Small);
    w.TextField("##settingsname", {in.x, y, in.w, fh}, s.name, "Your name", 32);
    y += fh + st.Gap();
    w.Label("Password", in.x, y, Type::Small, Palette::TextDim);
    y += w.LineHeight(Type::Small);
    w.TextField("##settingspassword", {in.x, y, in.w, fh}, s.password, "Password", 64, true);
  }
  const float by = in.Bottom() - st.ButtonHeight();
  const float half = (in.w - st.Gap()) * 0.5f;
  if (w.Button("Close##settings", {in.x, by, half, st.ButtonHeight()}, "Close", ButtonKind::Quiet)) {
    settings->OnBtnClose();
    s.password.clear();
  }
  // Signing out needs no connection, while signing in needs one and a name. An empty password is
  // let through to the controller.
  const bool canPress = v.social != Social::SigningIn && (signedIn || (v.online && !s.name.empty()));
  if (w.Button("Social##settings", {in.x + half + st.Gap(), by, half, st.ButtonHeight()},
               v.social == Social::SigningIn ? "Signing in..." : v.socialButton,
               signedIn ? ButtonKind::Secondary : ButtonKind::Primary, canPress)) {
    settings->OnBtnSocial(s.name, s.password);
    // The password is dropped on either button, but the name stays for the next opening.
    s.password.clear();
  }
}

}  // namespace orv::app
