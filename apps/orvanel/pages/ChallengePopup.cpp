/*
 * Shows the notices waiting in the chat's queue one at a time, front first, as a popup with two
 * answers. A friend request goes to the friends service, a game invitation to the joinInvitation
 * action. An answered notice leaves the queue and the next one gets its own opening time; the
 * result tells the caller whether notices still wait.
 */
#include "apps/orvanel/pages/SocialPanels.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
namespace Palette = ui::Palette;

bool DrawChallengePopup(ui::Widgets& w, SocialMenuState& s, const SocialActions& actions) {
  if (!s.chat || s.chat->Challenges().empty()) return false;
  const ui::Style& st = w.St();
  // A copy, so its text and ids stay valid whatever an answer does to the queue.
  const ChallengeNotice n = s.chat->Challenges().front();
  // A negative time means no popup is open yet; the first draw stamps it.
  if (s.popupOpenedAt < 0.0f) s.popupOpenedAt = w.Now();
  w.SetBlocked(false);
  const Rect r = w.PopupFrame(st.S(560), st.S(320), s.popupOpenedAt, n.isRequest ? "Friend Request" : "Let's Play");
  w.Paragraph(n.text, r.x, r.y + st.Pad(), r.w, Type::Body, Palette::Text, sdl::Align::Centre);
  const float bw = (r.w - st.Pad()) * 0.5f, bh = st.ButtonHeight();
  const Rect accept{r.x, r.Bottom() - bh, bw, bh};
  const Rect deny{accept.Right() + st.Pad(), accept.y, bw, bh};
  bool answered = false;
  if (w.Button("Accept##challengeaccept", accept, n.isRequest ? "Accept" : "Play", ButtonKind::Gold)) {
    answered = true;
    if (n.isRequest && s.friends) {
      // The name is captured by value because n ends with this call, while s must still exist when
      // the reply comes.
      s.friends->Accept(n.senderId, [&s, name = n.senderName](bool ok) {
        s.notice = ok ? name + " is now your friend" : "The request could not be accepted";
      });
    } else if (!n.isRequest && actions.joinInvitation) {
      actions.joinInvitation(n.roomId, n.senderId);
    }
  }
  if (w.Button("Deny##challengedeny", deny, "Deny", ButtonKind::Quiet)) {
    answered = true;
    if (n.isRequest && s.friends) s.friends->Decline(n.senderId);
  }
  if (answered) {
    auto& c = s.chat->Challenges();
    // Popped only if the answered notice is still in front; if answering already removed it, the
    // next notice would be lost unseen.
    if (!c.empty() && c.front().senderId == n.senderId && c.front().isRequest == n.isRequest) c.pop_front();
    s.popupOpenedAt = -1.0f;
  }
  return !s.chat->Challenges().empty();
}

}  // namespace orv::app
