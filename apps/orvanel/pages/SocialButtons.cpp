/*
 * Places and draws the Friends and Chat buttons and the sliding panel they open, all driven by one
 * shared SocialMenuState. A button press goes through OpenSocialPanel, which records the panel and
 * the slide's start; DrawSocialPanel then works out the slide from that time and hands the inside
 * to the friends or chat drawing. Setting the panel to None closes it at once, with no slide back.
 */
#include "apps/orvanel/pages/SocialPanels.h"

#include <algorithm>
#include <cstdlib>

#include "game/core/Easing.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
namespace Palette = ui::Palette;

void OpenSocialPanel(SocialMenuState& s, SocialMenuState::Panel panel, float now) {
  // Only an opening from closed starts the slide; switching between panels leaves the time alone,
  // so the new one appears in place.
  if (s.panel == SocialMenuState::Panel::None) s.openedAt = now;
  s.panel = panel;
  s.notice.clear();
  if (panel == SocialMenuState::Panel::Friends && s.friends) s.friends->Load();
}

bool SocialPanelOpen(const SocialMenuState& s) { return s.panel != SocialMenuState::Panel::None; }

bool SocialUnread(const SocialMenuState& s) { return s.chat && (s.chat->WorldUnread() || s.chat->UnreadTotal() > 0); }

bool FriendsNeedAnswer(const SocialMenuState& s) {
  if (!s.friends) return false;
  for (const auto& f : s.friends->Friends())
    if (f.requested) return true;
  return false;
}

Rect SocialButtonsArea(ui::Widgets& w, int coins) {
  const ui::Style& st = w.St();
  const float h = st.S(44), full = 2 * st.S(112) + st.Gap();
  if (st.Portrait()) return {st.Width() - st.Margin() - full, st.S(100), full, h};
  // Between the centred title and the coin pill, as the profile bar draws them.
  std::string digits = std::to_string(std::abs(coins)), grouped;
  for (size_t i = 0; i < digits.size(); ++i) {
    // A comma goes in wherever a multiple of three digits is left: for 12500 that is at i = 2,
    // with 3 left, giving 12,500.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
    grouped += digits[i];
  }
  const float coinW = w.Canvas().MeasureText(grouped, st.Font(ui::Type::Body), true).x + st.S(60);
  const float right = st.Width() - st.Margin() - st.S(96) - st.Pad() - coinW - st.Pad();
  const float titleRight = (st.Width() + w.Canvas().MeasureText("Orvanel Pool", st.Font(ui::Type::Heading), true).x) * 0.5f;
  // The gap can be narrower than two full buttons, or even negative with a long coin count;
  // DrawSocialButtons then stops the button width at zero.
  const float width = std::min(full, right - titleRight - st.Pad());
  return {right - width, (st.S(96) - h) * 0.5f, width, h};
}

void DrawSocialButtons(ui::Widgets& w, SocialMenuState& s, Rect area) {
  const ui::Style& st = w.St();
  const float bw = std::max(0.0f, (area.w - st.Gap()) * 0.5f);
  const float bh = std::min(st.S(44), area.h);
  const float y = area.y + (area.h - bh) * 0.5f;
  const Rect chat{area.Right() - bw, y, bw, bh};
  const Rect friends{chat.x - st.Gap() - bw, y, bw, bh};
  if (w.Button("Friends##socialfriends", friends, "Friends", ButtonKind::Secondary))
    OpenSocialPanel(s, s.panel == SocialMenuState::Panel::Friends ? SocialMenuState::Panel::None
                                                                 : SocialMenuState::Panel::Friends, w.Now());
  // Pressing Chat again closes the world chat, but from a private chat it switches to the world
  // chat.
  if (w.Button("Chat##socialchat", chat, "Chat", ButtonKind::Secondary))
    OpenSocialPanel(s, s.panel == SocialMenuState::Panel::WorldChat ? SocialMenuState::Panel::None
                                                                   : SocialMenuState::Panel::WorldChat, w.Now());
  const float dot = st.S(7);
  if (FriendsNeedAnswer(s)) w.Canvas().FillCircle({friends.Right() - dot, friends.y + dot}, dot, Palette::Warning);
  if (SocialUnread(s)) w.Canvas().FillCircle({chat.Right() - dot, chat.y + dot}, dot, Palette::Warning);
}

void DrawSocialPanel(ui::Widgets& w, SocialMenuState& s, const SocialActions& actions, Rect body) {
  if (!SocialPanelOpen(s)) return;
  const ui::Style& st = w.St();
  const float width = st.Portrait() ? body.w : std::min(body.w, st.S(560));
  const float t = std::clamp((w.Now() - s.openedAt) / ui::Widgets::POPUP_SECONDS, 0.0f, 1.0f);
  // The left edge moves from the body's right side to its resting place: with a width of 400 and
  // the easing at 0.5, 200 of it shows.
  const float x = body.Right() - width * Easing::InOutQuad(t);
  w.Canvas().FillRect(body.x, body.y, body.w, body.h, ui::WithAlpha(Palette::Dim, 0.5f * t));
  const Rect r{x, body.y, width, body.h};
  // A click on the dimmed page beside the panel closes it (not while a popup is over both).
  const ui::PointerState& p = w.Pointer();
  const bool popup = s.chat && !s.chat->Challenges().empty();
  if (!popup && p.released && body.Contains(p.pixel) && !r.Contains(p.pixel)) {
    s.panel = SocialMenuState::Panel::None;
    return;
  }
  w.Panel(r, Palette::PanelRaised);
  if (s.panel == SocialMenuState::Panel::Friends)
    DrawFriendsPanel(w, s, actions, r.Inset(st.Pad()));
  else
    DrawChatPanel(w, s, r.Inset(st.Pad()));
}

}  // namespace orv::app
