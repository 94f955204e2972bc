/*
 * Draws the chat side of the social menu, with one layout for both the world chat and a private
 * conversation. Which one shows depends on s.panel, and the tabs switch it by writing that field.
 * Each draw gathers the lines afresh from s.chat into a common entry list, marks them read and
 * lays them out from the newest upwards. The draft lives in the menu state, so it lasts between
 * frames until a send succeeds.
 */
#include <algorithm>
#include <vector>

#include "apps/orvanel/pages/SocialPanels.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
namespace Palette = ui::Palette;

namespace {
// The transcript's colours: names in yellow, texts in teal.
constexpr sdl::Rgba NAME{255, 240, 69, 255};
constexpr sdl::Rgba TEXT{2, 251, 210, 255};

// The common form of world and private lines, so one routine can draw both.
struct Entry {
  std::string name, text;
};

// Entries from the newest up, as many as fit between top and bottom, each a name line and its
// wrapped text.
void DrawTranscript(ui::Widgets& w, const std::vector<Entry>& entries, Rect area) {
  const ui::Style& st = w.St();
  float bottom = area.Bottom();
  // Walks backwards from the newest entry while bottom climbs by each entry's height; inside an
  // entry the lines still run downwards.
  for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
    const auto lines = w.Wrap(it->text, area.w, Type::Body);
    const float h = w.LineHeight(Type::Small) + w.LineHeight(Type::Body) * static_cast<float>(lines.size()) + st.Gap();
    // An entry is drawn whole or not at all, and the first that does not fit ends the list, so no
    // gap appears in the history. With 300 of height and entries of 120, two are drawn and the
    // third, needing 360, stops the loop.
    if (bottom - h < area.y) break;
    float y = bottom - h;
    w.Label(w.Fit(it->name, area.w, Type::Small), area.x, y, Type::Small, NAME);
    y += w.LineHeight(Type::Small);
    for (const auto& l : lines) {
      w.Label(l, area.x, y, Type::Body, TEXT);
      y += w.LineHeight(Type::Body);
    }
    bottom -= h;
  }
}
}  // namespace

void DrawChatPanel(ui::Widgets& w, SocialMenuState& s, Rect r) {
  const ui::Style& st = w.St();
  // Read before the tabs are drawn, so a press on a tab changes s.panel but the rest of this frame
  // still draws the earlier chat.
  const bool world = s.panel == SocialMenuState::Panel::WorldChat;
  const float bh = st.S(44);
  // Header: the world and, in a private chat, the friend; close.
  const float tabW = std::min(st.S(120), (r.w - st.S(104) - 2 * st.Gap()) * 0.5f);
  if (w.Button("World##chatworld", {r.x, r.y, tabW, bh}, "World", world ? ButtonKind::Primary : ButtonKind::Secondary))
    s.panel = SocialMenuState::Panel::WorldChat;
  if (w.Button("Friends##chatfriends", {r.x + tabW + st.Gap(), r.y, tabW, bh}, "Friends", ButtonKind::Secondary))
    s.panel = SocialMenuState::Panel::Friends;
  if (w.Button("Close##chatclose", {r.Right() - st.S(104), r.y, st.S(104), bh}, "Close", ButtonKind::Quiet)) {
    s.panel = SocialMenuState::Panel::None;
    // Leaves before the lines are gathered, so closing marks nothing as read.
    return;
  }
  float top = r.y + bh + st.Pad();
  const std::string title = world ? "World Chat" : "Chat with " + s.withName;
  w.Label(w.Fit(title, r.w, Type::Heading), r.x, top, Type::Heading);
  top += w.LineHeight(Type::Heading) + st.Gap();

  const float fieldH = st.S(52);
  const Rect field{r.x, r.Bottom() - fieldH, r.w - st.S(104) - st.Gap(), fieldH};
  const Rect send{r.Right() - st.S(104), field.y, st.S(104), fieldH};
  // The transcript takes whatever height is left between the title and the text field.
  const Rect transcript{r.x, top, r.w, field.y - st.Pad() - top};
  w.Canvas().FillRoundedRect(transcript.x, transcript.y, transcript.w, transcript.h, st.S(8), ui::WithAlpha(Palette::Field, 0.6f));

  std::vector<Entry> entries;
  if (!s.chat) {
    w.Paragraph("Chat is online only: sign in to talk to other players.", transcript.x + st.Pad(), transcript.y + st.Pad(),
                transcript.w - 2 * st.Pad(), Type::Body, Palette::TextDim);
  } else if (world) {
    for (const auto& l : s.chat->Lines()) entries.push_back({l.name, l.text});
    // Repeated on each draw, so lines that arrive while the panel is open count as read too.
    s.chat->MarkWorldRead();
    if (entries.empty())
      w.Label(s.chat->Connected() ? "Nobody has written yet. Say hello!" : "Connecting to the chat...",
              transcript.x + st.Pad(), transcript.y + st.Pad(), Type::Body, Palette::TextDim);
  } else {
    // The speaker's name is chosen here from the mine flag: "You" or the friend's name.
    for (const auto& l : s.chat->Conversation(s.with)) entries.push_back({l.mine ? "You" : s.withName, l.text});
    s.chat->MarkRead(s.with);
    if (entries.empty())
      w.Label("No messages yet.", transcript.x + st.Pad(), transcript.y + st.Pad(), Type::Body, Palette::TextDim);
  }
  DrawTranscript(w, entries, transcript.Inset(st.Pad()));

  w.TextField("chatdraft", field, s.draft, world ? "Write to everyone" : "Write to " + s.withName, 200);
  // Send is enabled only with a connected chat and a non-empty draft. The body relies on this
  // condition, as it uses s.chat without a null check of its own.
  if (w.Button("Send##chatsend", send, "Send", ButtonKind::Primary, s.chat && s.chat->Connected() && !s.draft.empty())) {
    const bool sent = world ? s.chat->SendToWorldChat(s.draft) : s.chat->SendMessage(s.with, s.draft);
    // A failed send keeps the draft, so the player can try again without retyping.
    if (sent) s.draft.clear();
  }
}

}  // namespace orv::app
