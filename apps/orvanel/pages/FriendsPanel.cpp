/*
 * Draws the friends list of the social menu as pages of cards, each with a picture, level, status
 * and the buttons that fit the friend's state. The header comes first and hands back the space
 * below it, then any notice takes a line, and the rest goes to one message or to the cards and
 * pager. SocialMenuState carries the open panel, the notice, the first row shown and the chat
 * partner from one frame to the next.
 */
#include <algorithm>

#include "apps/orvanel/pages/SocialPanels.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
namespace Palette = ui::Palette;

namespace {
constexpr sdl::Rgba ONLINE{96, 220, 120, 255};

// The panel's title with its close button; answers the space under it.
Rect Header(ui::Widgets& w, SocialMenuState& s, Rect r, const std::string& title) {
  const ui::Style& st = w.St();
  const float bh = st.S(44);
  w.Label(w.Fit(title, r.w - st.S(120), Type::Heading), r.x, r.y + (bh - w.LineHeight(Type::Heading)) * 0.5f, Type::Heading);
  // Closing only changes the state; the caller still draws the rest of the panel in this frame.
  if (w.Button("Close##socialclose", {r.Right() - st.S(104), r.y, st.S(104), bh}, "Close", ButtonKind::Quiet))
    s.panel = SocialMenuState::Panel::None;
  return {r.x, r.y + bh + st.Pad(), r.w, r.h - bh - st.Pad()};
}
}  // namespace

void DrawFriendsPanel(ui::Widgets& w, SocialMenuState& s, const SocialActions& actions, Rect r) {
  const ui::Style& st = w.St();
  Rect body = Header(w, s, r, "Friends");
  if (!s.notice.empty()) {
    w.Label(w.Fit(s.notice, body.w, Type::Small), body.x, body.y, Type::Small, Palette::Gold);
    body.y += w.LineHeight(Type::Small) + st.Gap();
    body.h -= w.LineHeight(Type::Small) + st.Gap();
  }
  // The order of these exits matters: the pointer is tested before Loaded() is called through it,
  // and an empty list counts as having no friends only once it has loaded.
  if (!s.friends) {
    w.Paragraph("Friends are online only: sign in to see them.", body.x, body.y, body.w, Type::Body, Palette::TextDim);
    return;
  }
  if (!s.friends->Loaded()) {
    w.Label("Loading friends...", body.x, body.y, Type::Body, Palette::TextDim);
    return;
  }
  const auto& rows = s.friends->Rows();
  if (rows.empty()) {
    w.Paragraph("No friends yet. Send a request from a leaderboard row or after an online match.", body.x, body.y,
                body.w, Type::Body, Palette::TextDim);
    return;
  }
  const float rowH = std::max(st.S(84), st.Height() * 115.0f / 1600.0f);
  const float bw = st.S(104), bh = st.S(40);
  // Pages of as many rows as fit; the pager takes the last row's place when they do not all fit.
  size_t perPage = std::max<size_t>(1, static_cast<size_t>(body.h / rowH));
  // The pager costs bh plus a gap, so the count is taken again with that height removed. With a
  // body of 500, rows of 100, bh 40 and a gap of 8, five rows would fit, but six friends give 452
  // / 100, so four a page.
  if (rows.size() > perPage) perPage = std::max<size_t>(1, static_cast<size_t>((body.h - bh - st.Gap()) / rowH));
  // The list can shrink between frames, and a start past its end would show no cards.
  if (s.friendsFirst >= rows.size()) s.friendsFirst = 0;
  // Snaps the start back to a page boundary when a resize changes perPage: a start of 10 with four
  // a page becomes 8.
  s.friendsFirst -= s.friendsFirst % perPage;
  float y = body.y;
  for (size_t i = s.friendsFirst; i < rows.size() && i < s.friendsFirst + perPage; ++i) {
    const FriendRow& row = rows[i];
    const Rect card{body.x, y, body.w, rowH - st.Gap()};
    w.Panel(card, Palette::Panel);
    const float rad = std::min(st.S(26), card.h * 0.4f);
    const Vector2 c{card.x + st.Pad() + rad, card.y + card.h * 0.5f};
    w.Avatar(c, rad, row.who.userName);
    if (row.online) w.Canvas().FillCircle({c.x + rad * 0.75f, c.y + rad * 0.75f}, st.S(6), ONLINE);
    const float tx = c.x + rad + st.Pad();
    const float buttons = row.acceptVisible || row.inviteVisible ? 2 * bw + st.Gap() + st.Pad() : st.Pad();
    // The text stops short of the two buttons when the row has them, and the floor keeps the width
    // positive on a narrow card.
    const float textW = std::max(st.S(40), card.Right() - buttons - tx);
    const float ty = card.y + (card.h - w.LineHeight(Type::Body) - w.LineHeight(Type::Small)) * 0.5f;
    const std::string level = "LV " + std::to_string(row.who.level);
    const float levelW = w.Canvas().MeasureText(level, st.Font(Type::Small)).x + st.Gap();
    // The level's width is set aside before the name is fitted, so a long name is shortened and
    // the level still has room after it.
    const float nameW = w.Label(w.Fit(row.who.userName, std::max(st.S(30), textW - levelW), Type::Body), tx, ty, Type::Body);
    w.Label(level, tx + nameW + st.Gap(), ty + st.S(3), Type::Small, Palette::Gold);
    const std::string status = row.acceptVisible ? "Wants to be your friend" : row.statusText;
    w.Label(w.Fit(status, textW, Type::Small), tx, ty + w.LineHeight(Type::Body), Type::Small,
            row.online ? ONLINE : Palette::TextDim);
    const Rect b2{card.Right() - st.Pad() - bw, card.y + (card.h - bh) * 0.5f, bw, bh};
    const Rect b1{b2.x - st.Gap() - bw, b2.y, bw, bh};
    const std::string& id = row.who.backendId;
    if (row.acceptVisible) {
      if (w.Button("Accept##accept" + id, b1, "Accept", ButtonKind::Gold)) {
        // The reply may come after this frame, so the name is copied while s is held by reference
        // and has to outlive the request.
        s.friends->Accept(id, [&s, name = row.who.userName](bool ok) {
          s.notice = ok ? name + " is now your friend" : "The request could not be accepted";
        });
      }
      if (w.Button("Decline##decline" + id, b2, "Decline", ButtonKind::Quiet)) s.friends->Decline(id);
    } else if (row.inviteVisible) {
      // Enabled only when an invite action is set, because the press calls it directly.
      if (w.Button("Invite##invite" + id, b1, "Invite", ButtonKind::Primary, static_cast<bool>(actions.invite)))
        actions.invite(id);
      if (w.Button("Chat##pm" + id, b2, "Chat", ButtonKind::Secondary)) {
        s.with = id;
        s.withName = row.who.userName;
        s.panel = SocialMenuState::Panel::Private;
      }
      if (row.unread > 0) w.Canvas().FillCircle({b2.Right() - st.S(7), b2.y + st.S(7)}, st.S(7), Palette::Warning);
    }
    y += rowH;
  }
  if (rows.size() > perPage) {
    const float py = body.Bottom() - bh;
    // One past the last row shown, which is also its number counted from 1: 10 rows at four a
    // page, starting at 8, read "9-10 of 10".
    const size_t last = std::min(rows.size(), s.friendsFirst + perPage);
    w.Label(std::to_string(s.friendsFirst + 1) + "-" + std::to_string(last) + " of " + std::to_string(rows.size()),
            body.x + body.w * 0.5f, py + (bh - w.LineHeight(Type::Small)) * 0.5f, Type::Small, Palette::TextDim,
            sdl::Align::Centre);
    // The start is a multiple of perPage, so when it is above zero it is at least perPage and the
    // subtraction cannot wrap.
    if (w.Button("Previous##friendsprev", {body.x, py, bw, bh}, "Previous", ButtonKind::Secondary, s.friendsFirst > 0))
      s.friendsFirst -= perPage;
    if (w.Button("Next##friendsnext", {body.Right() - bw, py, bw, bh}, "Next", ButtonKind::Secondary, last < rows.size()))
      s.friendsFirst += perPage;
  }
}

}  // namespace orv::app
