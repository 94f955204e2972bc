#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/screens/MenuDataPages.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

// The overall, league and country boards of this week's coins won, the time left in the week, the
// player's own row pinned under the list when it is further down, and last week's ranks.
void DrawLeaderboardsPage(PageContext& c) {
  MenuDataPages* data = c.ui.MenuData();
  if (!data) {
    DrawPlaceholderPage(c, MenuPages::LEADERBOARDS, c.pv.offline);
    return;
  }
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  DataPagesState& s = c.state.dataPages;
  LeaderboardViewController& lb = data->Leaderboards();
  const LeaderboardPageView& v = lb.View();
  const Rect col = PageColumn(w, c.body, "Leaderboards", 1100);
  const float lwW = st.S(150), bh = st.S(44);
  if (w.Button("Last week##lastweek", {col.Right() - lwW, c.body.y + st.Pad(), lwW, bh}, "Last week", ButtonKind::Secondary,
               v.lastWeekEnabled))
    lb.OnBtnLastWeek();

  // The three tabs; the selected one is lit and its marker slides under it.
  const std::string names[3] = {"Overall", v.leagueName.empty() ? "League" : v.leagueName,
                                v.countryName.empty() ? "Country" : v.countryName};
  const LeaderboardTab tabs[3] = {LeaderboardTab::Overall, LeaderboardTab::League, LeaderboardTab::Country};
  const float tw = (col.w - 2 * st.Gap()) / 3.0f;
  for (int i = 0; i < 3; ++i) {
    const Rect r{col.x + (tw + st.Gap()) * static_cast<float>(i), col.y, tw, bh};
    const bool selected = v.tab == tabs[i];
    if (w.Button(names[i] + "##lbtab" + std::to_string(i), r, w.Fit(names[i], tw - st.Pad(), Type::Body),
                 selected ? ButtonKind::Primary : ButtonKind::Secondary))
      lb.OnBtnTab(tabs[i]);
  }
  if (s.leaderboardTab != static_cast<int>(v.tab)) {
    s.leaderboardTab = static_cast<int>(v.tab);
    s.leaderboardFirst = 0;
  }
  float y = col.y + bh + st.Gap();
  w.Label(v.weekText.empty() ? "Coins won this week" : v.weekText, col.x, y, Type::Small, Palette::TextDim);
  y += w.LineHeight(Type::Small) + st.Gap();

  const float rowH = std::max(st.S(56), st.Height() * 106.0f / 1600.0f);
  const float navW = st.S(56);
  Rect list{col.x, y, col.w - navW - st.Gap(), col.Bottom() - y};
  const bool pinnedPossible = v.own.has_value() && !v.rows.empty();
  if (pinnedPossible) list.h -= rowH + st.Gap();
  const size_t fit = static_cast<size_t>(std::max(1.0f, (list.h + st.S(4)) / (rowH + st.S(4))));
  s.leaderboardFirst = std::min(s.leaderboardFirst, v.rows.size() > fit ? v.rows.size() - fit : 0);
  if (v.rows.empty())
    w.Label(v.loading ? "Loading..." : "No one has won coins this week yet", list.Centre().x, list.y + st.S(30), Type::Body,
            Palette::TextDim, sdl::Align::Centre);
  int32_t lastRank = 0;
  size_t shown = 0;
  for (; shown < fit && s.leaderboardFirst + shown < v.rows.size(); ++shown) {
    const LeaderboardItem& it = v.rows[s.leaderboardFirst + shown];
    DrawLeaderboardRow(c, {list.x, list.y + (rowH + st.S(4)) * static_cast<float>(shown), list.w, rowH}, it,
                       lb.RowLeague(it), !v.ownId.empty() && it.id == v.ownId);
    lastRank = it.rank;
  }
  // The pinned row sits under the last row shown.
  if (pinnedPossible && lb.PinnedVisible(lastRank))
    DrawLeaderboardRow(c, {list.x, list.y + (rowH + st.S(4)) * static_cast<float>(shown) + st.Gap(), list.w, rowH}, *v.own,
                       lb.RowLeague(*v.own), true);
  if (v.rows.size() > fit) {
    const float nx = list.Right() + st.Gap();
    if (w.Button("Up##lbup", {nx, list.y, navW, navW}, "Up", ButtonKind::Secondary, s.leaderboardFirst > 0))
      s.leaderboardFirst -= std::min(s.leaderboardFirst, fit);
    if (w.Button("Dn##lbdown", {nx, list.y + navW + st.Gap(), navW, navW}, "Dn", ButtonKind::Secondary,
                 s.leaderboardFirst + fit < v.rows.size()))
      s.leaderboardFirst += fit;
  }
}

// Last week's overall, league and country ranks.
void DrawLastWeekPanel(PageContext& c, LeaderboardViewController& lb) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  DataPagesState& s = c.state.dataPages;
  const LeaderboardPageView& v = lb.View();
  if (!s.lastWeekWasOpen) s.lastWeekOpenedAt = w.Now();
  s.lastWeekWasOpen = v.lastWeekVisible;
  const Rect in = w.PopupFrame(st.S(640), st.S(440), s.lastWeekOpenedAt, "Last Week");
  const LastWeekView& lw = v.lastWeek;
  float y = in.y;
  if (!lw.weekText.empty()) {
    w.Label(lw.weekText, in.Centre().x, y, Type::Body, Palette::TextDim, sdl::Align::Centre);
    y += w.LineHeight(Type::Body) + st.Gap();
  }
  const std::pair<std::string, std::string> rows[3] = {
      {"OVERALL", lw.overallRank}, {lw.leagueName.empty() ? "LEAGUE" : lw.leagueName, lw.leagueRank},
      {lw.countryName.empty() ? "COUNTRY" : lw.countryName, lw.countryRank}};
  const float rh = st.S(64);
  for (const auto& [name, rank] : rows) {
    w.Panel({in.x, y, in.w, rh}, ui::WithAlpha(Palette::Panel, 0.9f));
    w.DrawIcon(ui::Icon::Trophy, {in.x + st.S(36), y + rh * 0.5f}, st.S(30), Palette::Gold);
    w.Label(w.Fit(name, in.w * 0.6f, Type::Body), in.x + st.S(70), y + (rh - w.LineHeight(Type::Body)) * 0.5f, Type::Body);
    w.Label(rank.empty() ? "-" : rank, in.Right() - st.Pad(), y + (rh - w.LineHeight(Type::Heading)) * 0.5f, Type::Heading,
            rank.empty() ? Palette::TextDim : Palette::Gold, sdl::Align::Right);
    y += rh + st.Gap();
  }
  if (w.Button("Close##lastweek", {in.Centre().x - st.S(90), in.Bottom() - st.S(48), st.S(180), st.S(48)}, "Close",
               ButtonKind::Quiet)) {
    lb.OnBtnCloseLastWeek();
    s.lastWeekWasOpen = false;
  }
}

}  // namespace orv::app
