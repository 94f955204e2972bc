/*
 * Draws the prompt for choosing a player name while its controller says it is visible, and answers
 * whether it was drawn. The controller owns the text, error and busy state; the page state only
 * keeps when the prompt opened.
 */
#include "apps/orvanel/pages/PageKit.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

bool DrawNamePrompt(PageContext& c) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  ProfilePagesState& s = c.state.profile;
  NamePromptController& prompt = c.ui.Profile().names;
  const NamePromptView& v = prompt.View();
  if (!v.visible) {
    s.namePromptShown = false;
    return false;
  }
  // The opening time is taken once per showing; taking it every frame would keep restarting the
  // animation.
  if (!s.namePromptShown) {
    s.namePromptShown = true;
    s.namePromptAt = w.Now();
  }
  const Rect in = w.PopupFrame(st.S(560), st.S(380), s.namePromptAt, "Choose your name");
  float y = in.y;
  y += w.Paragraph("This is the name other players see. It has 3 to 25 characters.", in.x, y, in.w, Type::Small, Palette::TextDim);
  y += st.Gap();
  const float fh = st.S(52);
  // The field edits a copy, and changes reach the controller only through OnTextChanged.
  std::string text = v.text;
  if (w.TextField("##playername", {in.x, y, in.w, fh}, text, "Your name", NamePromptController::MAX_FIELD_BYTES))
    prompt.OnTextChanged(text);
  y += fh + st.Gap();
  if (!v.error.empty()) w.Paragraph(v.error, in.x, y, in.w, Type::Small, Palette::Warning);
  const float bw = (in.w - st.Gap()) * 0.5f, bh = st.ButtonHeight();
  // Both buttons are disabled while a save is under way.
  if (w.Button("Not now##name", {in.x, in.Bottom() - bh, bw, bh}, "Not now", ButtonKind::Quiet, !v.busy)) prompt.OnBtnLater();
  if (w.Button("Save##name", {in.x + bw + st.Gap(), in.Bottom() - bh, bw, bh}, v.busy ? "Saving..." : "Save", ButtonKind::Primary,
               !v.busy))
    prompt.OnBtnSubmit();
  return true;
}

}  // namespace orv::app
