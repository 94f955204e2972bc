#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "apps/orvanel/ui/NameText.h"
#include "apps/orvanel/ui/Pictures.h"
#include "game/screens/MenuDataPages.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

namespace {

// Each card has a colour of its own, by its place in the list.
constexpr sdl::Rgba CARD_COLOURS[] = {{196, 72, 96, 255}, {56, 132, 210, 255}, {120, 88, 200, 255},
                                      {214, 138, 40, 255}, {36, 156, 132, 255}};

const char* const PLACES[3] = {"1st", "2nd", "3rd"};
constexpr sdl::Rgba PLACE_COLOURS[3] = {{248, 196, 64, 255}, {200, 208, 220, 255}, {208, 138, 84, 255}};

void DrawCard(PageContext& c, EventViewController& ev, size_t i, Rect card, sdl::Rgba colour) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  const EventCardView& e = ev.View().cards[i];
  w.Panel(card, ui::Shade(colour, -0.62f));
  const float head = st.S(60);
  w.Gradient({card.x + 2, card.y + 2, card.w - 4, head}, colour, ui::Shade(colour, -0.35f));
  const float inner = card.w - 2 * st.Pad();
  w.Label(w.Fit(e.event.eventName, inner, Type::Heading), card.x + card.w * 0.5f, card.y + st.S(14), Type::Heading,
          Palette::Text, sdl::Align::Centre);
  float y = card.y + head + st.Gap();
  const float x = card.x + st.Pad();
  if (e.event.IsAutomatic()) {
    w.Badge({x, y, st.S(150), st.S(26)}, "Recurring event", ui::Shade(colour, -0.2f));
    y += st.S(26) + st.Gap();
  }
  // The description gets at most two lines.
  auto lines = w.Wrap(e.event.eventDescription, inner, Type::Small);
  if (lines.size() > 2) {
    lines.resize(2);
    lines[1] = w.Fit(lines[1] + "...", inner, Type::Small);
  }
  for (const auto& l : lines) {
    w.Label(l, x, y, Type::Small, Palette::TextDim);
    y += w.LineHeight(Type::Small);
  }
  w.Label(w.Fit(e.dateLine, inner, Type::Caption), x, y, Type::Caption, Palette::TextDim);
  y += w.LineHeight(Type::Caption);
  w.Label(e.countdown, x, y, Type::Body, Palette::Gold);
  y += w.LineHeight(Type::Body) + st.Gap();
  // The three prizes side by side, each with its trophy.
  const float pw = inner / 3.0f;
  for (int p = 0; p < 3; ++p) {
    const float px = x + pw * static_cast<float>(p) + pw * 0.5f;
    w.DrawIcon(ui::Icon::Trophy, {px, y + st.S(12)}, st.S(24), PLACE_COLOURS[p]);
    w.Label(PLACES[p], px, y + st.S(26), Type::Caption, Palette::TextDim, sdl::Align::Centre);
    w.Label(e.prizes[p], px, y + st.S(26) + w.LineHeight(Type::Caption), Type::Small, Palette::Text, sdl::Align::Centre);
  }
  y += st.S(26) + w.LineHeight(Type::Caption) + w.LineHeight(Type::Small) + st.Gap();
  if (e.event.isGiftEvent && !e.event.moreRewardsText.empty()) {
    w.Label(w.Fit("Gift: " + e.event.moreRewardsText, inner, Type::Small), x, y, Type::Small, Palette::Gold);
    y += w.LineHeight(Type::Small);
  }
  w.Label(e.trophies.empty() ? "Play to earn trophies" : "Your trophies: " + e.trophies, x, y, Type::Small,
          e.trophies.empty() ? Palette::TextDim : Palette::Text);
  y += w.LineHeight(Type::Small) + st.Gap();
  // Buttons from the bottom: board and rules, then the main action.
  const float bh = st.ButtonHeight(), sh = st.S(44);
  const std::string id = "##ev" + e.event.eventId;
  const Rect small{x, card.Bottom() - st.Pad() - sh, inner, sh};
  // The top of the event's board in what room is left above the buttons.
  const float lineH = st.S(30), boardBottom = small.y - st.Gap() - bh - st.Gap();
  for (size_t r = 0; r < e.board.size() && y + lineH <= boardBottom; ++r) {
    const LeaderboardItem& it = e.board[r];
    const bool mine = e.own && e.own->id == it.id;
    w.Canvas().FillRoundedRect(x, y, inner, lineH - st.S(3), st.S(6), ui::WithAlpha(mine ? Palette::Text : colour, mine ? 0.25f : 0.18f));
    const float ty = y + (lineH - st.S(3) - w.LineHeight(Type::Small)) * 0.5f;
    w.Label("#" + std::to_string(it.rank), x + st.Gap(), ty, Type::Small, it.rank == 1 ? Palette::Gold : Palette::Text);
    const std::string value = std::to_string(it.value);
    const float vw = w.Canvas().MeasureText(value, st.Font(Type::Small), false).x;
    w.Label(value, x + inner - st.Gap(), ty, Type::Small, Palette::Gold, sdl::Align::Right);
    w.DrawIcon(ui::Icon::Trophy, {x + inner - st.Gap() - vw - st.S(12), y + (lineH - st.S(3)) * 0.5f}, st.S(16), Palette::Gold);
    ui::NameLabel(w, it.userName, x + st.S(48), ty, inner - st.S(48) - vw - st.S(34), Type::Small);
    y += lineH;
  }
  if (w.Button("Leaderboard" + id, {small.x, small.y, small.w - sh - st.Gap(), sh}, "Leaderboard", ButtonKind::Secondary))
    ev.OnBtnLeaderboard(i);
  if (w.Button("?" + id, {small.Right() - sh, small.y, sh, sh}, "?", ButtonKind::Quiet)) ev.OnBtnQuestionMark();
  const Rect main{x, small.y - st.Gap() - bh, inner, bh};
  switch (e.button) {
    case EventButtonState::Enter:
      if (w.Button("Enter" + id, main, "Enter", ButtonKind::Gold)) ev.OnBtnEnter(i);
      break;
    case EventButtonState::Waiting:
      w.Button("Waiting" + id, main, w.Fit(e.waitingText, inner - st.Pad(), Type::Small), ButtonKind::Secondary, false);
      break;
    case EventButtonState::Play:
      if (w.Button("Play" + id, main, "Play", ButtonKind::Primary)) ev.PlayThisEvent(i);
      break;
  }
}

// How far a popup of the page has come: its opening time, kept from the frame it opened.
float Opened(bool open, bool& wasOpen, float& at, float now) {
  if (open && !wasOpen) at = now;
  wasOpen = open;
  return at;
}

void DrawBoardPanel(PageContext& c, EventViewController& ev) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  DataPagesState& s = c.state.dataPages;
  const auto& v = ev.View();
  const EventCardView& card = v.cards[static_cast<size_t>(v.leaderboardCard)];
  if (s.boardCard != v.leaderboardCard) {
    s.boardCard = v.leaderboardCard;
    s.boardOpenedAt = w.Now();
    s.boardFirst = 0;
  }
  const Rect in = w.PopupFrame(st.S(980), st.Height() - st.S(60), s.boardOpenedAt, card.event.eventName + " Leaderboard");
  const float closeH = st.S(48);
  const float rowH = std::max(st.S(52), st.Height() * 106.0f / 1600.0f);
  Rect list{in.x, in.y, in.w, in.h - closeH - st.Gap()};
  const bool pinned = card.own && !card.board.empty();
  if (pinned) list.h -= rowH + st.Gap();
  const size_t fit = static_cast<size_t>(std::max(1.0f, list.h / (rowH + st.S(4))));
  if (v.leaderboardLoading && card.board.empty()) {
    w.Label("Loading...", in.Centre().x, in.y + st.Pad(), Type::Body, Palette::TextDim, sdl::Align::Centre);
  } else if (card.board.empty()) {
    w.Label("Nobody has trophies in this event yet", in.Centre().x, in.y + st.Pad(), Type::Body, Palette::TextDim,
            sdl::Align::Centre);
  }
  s.boardFirst = std::min(s.boardFirst, card.board.size() > fit ? card.board.size() - fit : 0);
  int32_t lastRank = 0;
  for (size_t k = 0; k < fit && s.boardFirst + k < card.board.size(); ++k) {
    const LeaderboardItem& it = card.board[s.boardFirst + k];
    DrawLeaderboardRow(c, {list.x, list.y + (rowH + st.S(4)) * static_cast<float>(k), list.w, rowH}, it, "",
                       card.own && it.id == card.own->id, ui::Icon::Trophy);
    lastRank = it.rank;
  }
  if (pinned && lastRank < card.own->rank)
    DrawLeaderboardRow(c, {list.x, list.Bottom() + st.Gap(), list.w, rowH}, *card.own, "", true, ui::Icon::Trophy);
  const float bw = st.S(140);
  const float by = in.Bottom() - closeH;
  if (card.board.size() > fit) {
    if (w.Button("Up##evboard", {in.x, by, bw, closeH}, "Up", ButtonKind::Secondary, s.boardFirst > 0))
      s.boardFirst -= std::min(s.boardFirst, fit);
    if (w.Button("Down##evboard", {in.x + bw + st.Gap(), by, bw, closeH}, "Down", ButtonKind::Secondary,
                 s.boardFirst + fit < card.board.size()))
      s.boardFirst += fit;
  }
  if (w.Button("Back##evboard", {in.Right() - bw, by, bw, closeH}, "Back", ButtonKind::Quiet)) {
    ev.OnBtnTournamentBack();
    s.boardCard = -1;
  }
}

void DrawPastPanel(PageContext& c, EventViewController& ev) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  DataPagesState& s = c.state.dataPages;
  const auto& v = ev.View();
  const Rect in = w.PopupFrame(st.S(900), st.Height() - st.S(80), s.pastOpenedAt, "Past Events");
  const float closeH = st.S(48);
  float y = in.y;
  if (v.past.empty()) w.Label("No past events", in.Centre().x, y, Type::Body, Palette::TextDim, sdl::Align::Centre);
  const float rowH = st.S(48);
  for (const auto& p : v.past) {
    const float cardH = st.S(74) + (rowH + st.S(4)) * static_cast<float>(std::max<size_t>(p.rows.size(), 1));
    if (y + cardH > in.Bottom() - closeH - st.Gap()) break;
    w.Panel({in.x, y, in.w, cardH}, ui::WithAlpha(Palette::Panel, 0.9f));
    w.Label(w.Fit(p.event.eventName, in.w * 0.5f, Type::Heading), in.x + st.Pad(), y + st.Gap(), Type::Heading);
    w.Label(p.first + "   " + p.second, in.Right() - st.Pad(), y + st.S(12), Type::Body, Palette::Gold, sdl::Align::Right);
    w.Label(p.dateLine + (p.ownResult.empty() ? "" : "   Your result: " + p.ownResult), in.x + st.Pad(),
            y + st.Gap() + w.LineHeight(Type::Heading), Type::Caption, Palette::TextDim);
    float ry = y + st.S(70);
    if (p.rows.empty()) w.Label("No results", in.x + st.Pad(), ry + st.S(10), Type::Small, Palette::TextDim);
    for (const auto& it : p.rows) {
      DrawLeaderboardRow(c, {in.x + st.Gap(), ry, in.w - 2 * st.Gap(), rowH}, it, "", false, ui::Icon::Trophy);
      ry += rowH + st.S(4);
    }
    y += cardH + st.Gap();
  }
  if (w.Button("Close##past", {in.Right() - st.S(140), in.Bottom() - closeH, st.S(140), closeH}, "Close", ButtonKind::Quiet))
    ev.OnBtnDisablePast();
}

void DrawRulesPanel(PageContext& c, EventViewController& ev) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  const Rect in = w.PopupFrame(st.S(720), st.S(420), c.state.dataPages.rulesOpenedAt, "Event Rules");
  const float used = w.Paragraph(
      "Enter the event, then play event matches against other players once it has started. Event matches cost no "
      "entry fee: each win adds trophies to your score on the event's leaderboard and every match gives experience. "
      "The top three players win the prizes shown on the card.",
      in.x, in.y, in.w, Type::Body);
  (void)used;
  if (w.Button("Got it##rules", {in.Centre().x - st.S(90), in.Bottom() - st.S(48), st.S(180), st.S(48)}, "Got it"))
    ev.OnBtnCloseRules();
}

void DrawBanner(PageContext& c, EventViewController& ev) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  const auto& v = ev.View();
  const float t = std::clamp((w.Now() - c.state.dataPages.bannerOpenedAt) / Widgets::POPUP_SECONDS, 0.0f, 1.0f);
  w.Canvas().FillRect(0, 0, st.Width(), st.Height(), ui::WithAlpha(Palette::Dim, t));
  ui::Pictures* pictures = ui::Pictures::Current();
  const sdl::Canvas::Sprite s = pictures ? pictures->For("winner-banner:" + std::to_string(v.banner.width) + "x" +
                                                              std::to_string(v.banner.height), v.banner)
                                         : sdl::Canvas::Sprite{};
  // The picture as large as the screen allows, its aspect kept.
  const float maxW = st.Width() - 2 * st.Margin(), maxH = st.Height() - 2 * st.Margin() - st.ButtonHeight();
  if (s && s.w > 0 && s.h > 0) {
    const float k = std::min(maxW / static_cast<float>(s.w), maxH / static_cast<float>(s.h)) * (0.9f + 0.1f * t);
    const float bw = static_cast<float>(s.w) * k, bh = static_cast<float>(s.h) * k;
    w.Canvas().DrawSprite(s, (st.Width() - bw) * 0.5f, (st.Height() - st.ButtonHeight() - bh) * 0.5f, bw, bh,
                          ui::WithAlpha(Palette::Text, t));
  }
  if (w.Button("Close##banner", {st.Width() * 0.5f - st.S(90), st.Height() - st.Margin() - st.ButtonHeight(), st.S(180),
                                 st.ButtonHeight()}, "Close", ButtonKind::Gold))
    ev.OnBtnCloseBanner();
}

}  // namespace

// The current events as cards side by side (one on a tall screen), scrolled to the preferred one;
// their boards, the past events, the rules and the winner banner open over the page.
void DrawEventsPage(PageContext& c) {
  MenuDataPages* data = c.ui.MenuData();
  if (!data) {
    DrawPlaceholderPage(c, MenuPages::EVENTS, c.pv.offline);
    return;
  }
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  DataPagesState& s = c.state.dataPages;
  EventViewController& ev = data->Events();
  const EventsPageView& v = ev.View();
  const float now = w.Now();
  Opened(v.pastVisible, s.pastWasOpen, s.pastOpenedAt, now);
  Opened(v.rulesVisible, s.rulesWasOpen, s.rulesOpenedAt, now);
  Opened(v.bannerVisible, s.bannerWasOpen, s.bannerOpenedAt, now);

  const Rect col = PageColumn(w, c.body, "Events", 1200);
  const float pbw = st.S(170), pbh = st.S(44);
  if (w.Button("Past events##past", {col.Right() - pbw, c.body.y + st.Pad(), pbw, pbh}, "Past events", ButtonKind::Secondary))
    ev.OnBtnPastEvents();
  const size_t n = v.cards.size();
  if (v.loading) {
    w.Label("Loading events...", col.Centre().x, col.y + st.S(40), Type::Heading, Palette::TextDim, sdl::Align::Centre);
  } else if (n == 0) {
    w.Label("No events right now", col.Centre().x, col.y + st.S(40), Type::Heading, Palette::TextDim, sdl::Align::Centre);
  }
  const size_t perView = std::min<size_t>(std::max<size_t>(n, 1), st.Portrait() ? 1 : (col.w > st.S(1000) ? 3 : 2));
  // Snaps to the card the page asked for, once each time it asks.
  if (ev.ScrollSerial() != s.snappedSerial) {
    s.snappedSerial = ev.ScrollSerial();
    const size_t target = ev.ScrollTarget().value_or(0);
    s.firstCard = target >= (perView - 1) / 2 ? target - (perView - 1) / 2 : 0;
  }
  s.firstCard = std::min(s.firstCard, n > perView ? n - perView : 0);
  const float navH = n > perView ? st.S(44) : 0.0f;
  const float cw = (col.w - st.Pad() * static_cast<float>(perView - 1)) / static_cast<float>(perView);
  const float ch = col.h - (navH > 0 ? navH + st.Gap() : 0.0f);
  for (size_t k = 0; k < perView && s.firstCard + k < n; ++k) {
    const size_t i = s.firstCard + k;
    DrawCard(c, ev, i, {col.x + (cw + st.Pad()) * static_cast<float>(k), col.y, cw, ch},
             CARD_COLOURS[i % (sizeof CARD_COLOURS / sizeof CARD_COLOURS[0])]);
  }
  if (navH > 0) {
    const float y = col.Bottom() - navH, bw = st.S(64);
    if (w.Button("<##evprev", {col.x, y, bw, navH}, "<", ButtonKind::Secondary, s.firstCard > 0)) --s.firstCard;
    if (w.Button(">##evnext", {col.Right() - bw, y, bw, navH}, ">", ButtonKind::Secondary, s.firstCard + perView < n))
      ++s.firstCard;
    // One dot per card, the ones on screen lit.
    const float gap = st.S(18), cx = col.Centre().x - gap * static_cast<float>(n - 1) * 0.5f;
    for (size_t i = 0; i < n; ++i) {
      const bool lit = i >= s.firstCard && i < s.firstCard + perView;
      w.Canvas().FillCircle({cx + gap * static_cast<float>(i), y + navH * 0.5f}, st.S(lit ? 6 : 4),
                            lit ? Palette::Gold : Palette::TextDim);
    }
  }
}

bool EventsPanelOpen(EventViewController& ev) {
  const auto& v = ev.View();
  return v.pastVisible || v.rulesVisible || v.bannerVisible || (v.leaderboardCard >= 0 && static_cast<size_t>(v.leaderboardCard) < v.cards.size());
}

void DrawEventsPanels(PageContext& c, EventViewController& ev) {
  const auto& v = ev.View();
  if (v.bannerVisible)
    DrawBanner(c, ev);
  else if (v.rulesVisible)
    DrawRulesPanel(c, ev);
  else if (v.pastVisible)
    DrawPastPanel(c, ev);
  else if (v.leaderboardCard >= 0 && static_cast<size_t>(v.leaderboardCard) < v.cards.size())
    DrawBoardPanel(c, ev);
}

}  // namespace orv::app
