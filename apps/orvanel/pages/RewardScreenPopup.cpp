/*
 * Draws the rewards popup as a paged list, with a claim button on each row that reports the
 * reward's id to the controller. The page number lives in the popup's state and returns to the
 * first page on opening. The number of rows per page is worked out again each frame from the space
 * available, so the stored page is clamped before it is used.
 */
#include <algorithm>

#include "apps/orvanel/pages/PageKit.h"
#include "game/audio/AudioController.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

void DrawRewardScreenPopup(PageContext& c) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  ProfilePagesState& s = c.state.profile;
  RewardsController& rewards = c.ui.Profile().rewards;
  // Has to come before ProfilePopupFrame, which overwrites shown.
  if (s.shown != PopupType::RewardScreen) s.rewardPage = 0;
  const Rect in = ProfilePopupFrame(c, "Rewards");
  const RewardsView v = rewards.View();
  const float bh = st.S(48);
  const Rect area{in.x, in.y, in.w, in.h - bh - st.Pad()};
  if (v.rows.empty()) {
    w.DrawIcon(ui::Icon::Trophy, {area.x + area.w * 0.5f, area.y + st.S(70)}, st.S(80), ui::WithAlpha(Palette::Gold, 0.5f));
    w.Paragraph(v.emptyText, area.x + area.w * 0.15f, area.y + st.S(130), area.w * 0.7f, Type::Body, Palette::TextDim,
                sdl::Align::Centre);
    return;
  }
  // Rows a screen height x 225 / 1600 tall, a page of them at a time.
  const float rh = std::max(st.S(84), st.Height() * 225.0f / 1600.0f);
  // The added gap makes up for the last row having none after it: 500 high with rows of 120 and
  // gaps of 10 gives 510 / 130, so 3. At least one row is shown, however little space there is.
  const int perPage = std::max(1, static_cast<int>((area.h + st.Gap()) / (rh + st.Gap())));
  // Rounds up, so 7 rows at 3 a page make 3 pages. The list is not empty here, so there is at
  // least one page and the clamp's range is valid.
  const int pages = (static_cast<int>(v.rows.size()) + perPage - 1) / perPage;
  s.rewardPage = std::clamp(s.rewardPage, 0, pages - 1);
  for (int k = 0; k < perPage; ++k) {
    const size_t i = static_cast<size_t>(s.rewardPage * perPage + k);
    if (i >= v.rows.size()) break;
    const RewardRowView& row = v.rows[i];
    const Rect r{area.x, area.y + (rh + st.Gap()) * static_cast<float>(k), area.w, rh};
    w.Panel(r, Palette::Panel);
    const float bw = std::min(st.S(200), r.w * 0.3f);
    const float textW = r.w - bw - 3 * st.Pad() - st.S(48);
    const float x = r.x + st.Pad() + st.S(48);
    w.DrawIcon(ui::Icon::Coin, {r.x + st.Pad() + st.S(20), r.y + r.h * 0.5f}, st.S(36), ui::WithAlpha(Palette::Gold, row.opacity));
    float y = r.y + (r.h - w.LineHeight(Type::Body) - 2 * w.LineHeight(Type::Small)) * 0.5f;
    // The name and description never fade below half, so a dimmed row can still be read.
    w.Label(w.Fit(row.name, textW, Type::Body), x, y, Type::Body, ui::WithAlpha(Palette::Text, std::max(0.5f, row.opacity)));
    y += w.LineHeight(Type::Body);
    w.Label(w.Fit(row.description, textW, Type::Small), x, y, Type::Small, ui::WithAlpha(Palette::TextDim, std::max(0.5f, row.opacity)));
    y += w.LineHeight(Type::Small);
    w.Label(row.coinsText + " coins" + (row.xpText.empty() ? "" : "   " + row.xpText), x, y, Type::Small,
            ui::WithAlpha(Palette::Gold, row.opacity));
    const Rect b{r.Right() - st.Pad() - bw, r.y + (r.h - bh) * 0.5f, bw, bh};
    if (w.Button(row.buttonText + "##reward" + row.id, b, row.buttonText, ButtonKind::Gold, row.buttonEnabled)) {
      AudioController::PlayUISFX(2);
      rewards.OnBtnClaim(row.id);
    }
  }
  if (pages > 1) {
    const float bw = st.S(64), y = in.Bottom() - bh;
    // The rows are already drawn, so a new page shows on the next frame.
    if (w.Button("<##rewardpage", {in.x, y, bw, bh}, "<", ButtonKind::Secondary, s.rewardPage > 0)) --s.rewardPage;
    w.Label(std::to_string(s.rewardPage + 1) + " / " + std::to_string(pages), in.x + bw + st.S(44), y + st.S(10), Type::Body,
            Palette::Text, sdl::Align::Centre);
    if (w.Button(">##rewardpage", {in.x + bw + st.S(88), y, bw, bh}, ">", ButtonKind::Secondary, s.rewardPage + 1 < pages))
      ++s.rewardPage;
  }
}

}  // namespace orv::app
