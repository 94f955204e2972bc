/*
 * Draws the news button with its unread count, and the popup that lists the news and shows one
 * item. The button opens the popup and resets its opening time and scroll in DataPagesState, which
 * the popup then reads, so opening it some other way would leave both stale. Both work on the same
 * NewsDataController, whose view supplies the rows, the selected tab and the item being read. The
 * newsOpen flag lets the button see, a frame later, that the popup has gone.
 */
#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/audio/AudioController.h"
#include "game/screens/MenuDataPages.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

namespace {
constexpr sdl::Rgba SELECTED_TITLE{255, 211, 0, 255};  // the golden title of the row on view
}

// The news button on the profile bar, with the unread count; it opens the news popup. It also
// notices the popup going away by any route, so the read items leave the unread list.
void DrawNewsButton(PageContext& c) {
  MenuDataPages* data = c.ui.MenuData();
  if (!data || c.pv.offline) return;
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  DataPagesState& s = c.state.dataPages;
  NewsDataController& news = data->News();
  const bool open = c.ui.Popups().Current() == PopupType::NewsScreen;
  // Compares the last frame's flag with the popup open now, so it has to come before the flag is
  // overwritten; the other way round the change would never be seen and Close() would be skipped.
  if (s.newsOpen && !open) news.Close();
  s.newsOpen = open;
  const Rect r = ProfileBarLayout(w, c.actions.settings != nullptr).news;
  if (w.Button("News##newsbutton", r, "News", ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    c.ui.Popups().EnablePopupOfType(PopupType::NewsScreen);
    news.Open();
    s.newsOpen = true;
    s.newsOpenedAt = w.Now();
    s.newsFirst = 0;
  }
  const int n = news.View().unreadCount;
  if (n > 0) {
    const Vector2 dot{r.Right() - st.S(4), r.y + st.S(4)};
    w.Canvas().FillCircle(dot, st.S(13), Palette::Warning);
    w.Label(std::to_string(n), dot.x, dot.y - st.S(9), Type::Caption, Palette::Text, sdl::Align::Centre);
  }
}

// The news in two tabs, unread and read; a row opens in the viewer beside the list (over it on a
// tall screen).
void DrawNewsPopup(PageContext& c) {
  MenuDataPages* data = c.ui.MenuData();
  if (!data) return;
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  DataPagesState& s = c.state.dataPages;
  NewsDataController& news = data->News();
  const NewsPopupView& v = news.View();
  const Rect in = w.PopupFrame(st.S(1040), st.Height() - st.S(60), s.newsOpenedAt, "News");
  const float bh = st.S(44);
  const float tw = std::min(st.S(200), (in.w - st.Gap()) * 0.5f);
  const std::string unreadLabel = v.unreadCount > 0 ? "Unread (" + std::to_string(v.unreadCount) + ")" : "Unread";
  // Either tab starts again from the top, since the old scroll position belonged to the other
  // list.
  if (w.Button("Unread##newsunread", {in.x, in.y, tw, bh}, unreadLabel,
               v.unreadSelected ? ButtonKind::Primary : ButtonKind::Secondary, v.tabsEnabled)) {
    news.IsUnreadSelected(true);
    s.newsFirst = 0;
  }
  if (w.Button("Read##newsread", {in.x + tw + st.Gap(), in.y, tw, bh}, "Read",
               v.unreadSelected ? ButtonKind::Secondary : ButtonKind::Primary, v.tabsEnabled)) {
    news.IsUnreadSelected(false);
    s.newsFirst = 0;
  }
  const float closeH = st.S(48);
  const float top = in.y + bh + st.Pad();
  // Leaves out the tab row above and the button row below, which Up, Down, Back and Close share.
  const Rect area{in.x, top, in.w, in.Bottom() - closeH - st.Gap() - top};
  const bool split = !st.Portrait();
  // On a tall screen an open item takes the list's whole area, so the rows and their scroll
  // buttons are skipped.
  const bool viewerOnly = !split && v.viewer.has_value();
  const Rect listR = split ? Rect{area.x, area.y, area.w * 0.42f, area.h} : area;
  if (v.loading) {
    w.Label("Loading news...", area.Centre().x, area.y + st.S(30), Type::Body, Palette::TextDim, sdl::Align::Centre);
  } else if (!viewerOnly) {
    if (!v.emptyText.empty())
      w.Label(v.emptyText, listR.Centre().x, listR.y + st.S(30), Type::Body, Palette::TextDim, sdl::Align::Centre);
    const float rowH = st.S(96);
    // At least one row is always drawn, however low the area: a height of 520 with rows of 96 and
    // a spacing of 4 gives 5.
    const size_t fit = static_cast<size_t>(std::max(1.0f, listR.h / (rowH + st.S(4))));
    // Keeps the last screenful full and corrects a start left too far down: 12 rows with 5 fitting
    // allow 7 at most. The size test comes first because the unsigned subtraction would wrap on a
    // short list.
    s.newsFirst = std::min(s.newsFirst, v.rows.size() > fit ? v.rows.size() - fit : 0);
    for (size_t k = 0; k < fit && s.newsFirst + k < v.rows.size(); ++k) {
      const size_t i = s.newsFirst + k;
      const NewsRowView& row = v.rows[i];
      const Rect r{listR.x, listR.y + (rowH + st.S(4)) * static_cast<float>(k), listR.w, rowH};
      // The button goes in before the panel so that the row's own background and text are painted
      // over it; it is there to take the press. NewsId keeps each row's button distinct under an
      // empty label.
      if (w.Button("##newsrow" + row.item.NewsId, r, "", ButtonKind::Quiet)) news.InitNewsViewPort(i);
      w.Panel(r.Inset(st.S(2)), row.selected ? ui::WithAlpha(Palette::Secondary, 0.9f) : ui::WithAlpha(Palette::Panel, 0.95f),
              row.selected);
      const float x = r.x + st.Pad(), inner = r.w - 2 * st.Pad();
      w.Label(w.Fit(row.item.Title, inner * 0.6f, Type::Body), x, r.y + st.Gap(), Type::Body,
              row.selected ? SELECTED_TITLE : Palette::Text);
      w.Label(row.date, r.Right() - st.Pad(), r.y + st.Gap() + st.S(3), Type::Caption, Palette::TextDim, sdl::Align::Right);
      w.Label(row.expires, x, r.y + st.Gap() + w.LineHeight(Type::Body), Type::Caption, Palette::Warning);
      w.Label(w.Fit(row.preview, inner, Type::Small), x, r.y + st.Gap() + w.LineHeight(Type::Body) + w.LineHeight(Type::Caption),
              Type::Small, Palette::TextDim);
    }
    if (v.rows.size() > fit) {
      const float nw = st.S(90);
      // The smaller of the two is taken off, so a start of 3 with 5 rows fitting goes to 0 instead
      // of wrapping.
      if (w.Button("Up##newsup", {in.x, in.Bottom() - closeH, nw, closeH}, "Up", ButtonKind::Secondary, s.newsFirst > 0))
        s.newsFirst -= std::min(s.newsFirst, fit);
      // The step may pass the last full screen; the clamp above pulls it back on the next frame,
      // so with 12 rows and 5 fitting the start goes 0, 5, then 10 cut to 7.
      if (w.Button("Down##newsdown", {in.x + nw + st.Gap(), in.Bottom() - closeH, nw, closeH}, "Down", ButtonKind::Secondary,
                   s.newsFirst + fit < v.rows.size()))
        s.newsFirst += fit;
    }
  }
  // Only the split layout has an empty space beside the list to fill with a hint.
  if (split && !v.viewer && !v.loading && !v.rows.empty()) {
    const Rect vr{listR.Right() + st.Pad(), area.y, area.Right() - listR.Right() - st.Pad(), area.h};
    w.Panel(vr, ui::WithAlpha(Palette::Panel, 0.6f));
    w.Label("Choose a message to read it", vr.Centre().x, vr.Centre().y - st.S(12), Type::Body, Palette::TextDim,
            sdl::Align::Centre);
  }
  if (v.viewer) {
    const Rect vr = split ? Rect{listR.Right() + st.Pad(), area.y, area.Right() - listR.Right() - st.Pad(), area.h} : area;
    w.Panel(vr, ui::WithAlpha(Palette::Panel, 0.95f));
    const float x = vr.x + st.Pad(), inner = vr.w - 2 * st.Pad();
    float y = vr.y + st.Pad();
    // A long title wraps and pushes the dates and the body down by the height it used.
    y += w.Paragraph(v.viewer->item.Title, x, y, inner, Type::Heading, SELECTED_TITLE);
    w.Label(v.viewer->expires, x, y, Type::Small, Palette::Warning);
    w.Label(v.viewer->date, vr.Right() - st.Pad(), y, Type::Small, Palette::TextDim, sdl::Align::Right);
    y += w.LineHeight(Type::Small) + st.Gap();
    w.Paragraph(v.viewer->body, x, y, inner, Type::Body);
    // Selects the tab already on view again to get back to its list; the scroll position is left
    // alone.
    if (viewerOnly && w.Button("Back##newsviewer", {in.x, in.Bottom() - closeH, st.S(140), closeH}, "Back", ButtonKind::Secondary))
      news.IsUnreadSelected(v.unreadSelected);
  }
  if (w.Button("Close##news", {in.Right() - st.S(140), in.Bottom() - closeH, st.S(140), closeH}, "Close", ButtonKind::Quiet)) {
    news.Close();
    // Cleared along with Close() so that DrawNewsButton does not take this for another way out and
    // close the news a second time.
    s.newsOpen = false;
    c.ui.Popups().OnPopupButtonBack();
  }
}

}  // namespace orv::app
