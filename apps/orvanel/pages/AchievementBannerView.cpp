#include "apps/orvanel/pages/PageKit.h"

namespace orv::app {

using ui::Type;
namespace Palette = ui::Palette;

void DrawAchievementBanner(ui::Widgets& w, const AchievementBannerView& v) {
  if (!v.visible || v.opacity <= 0.0f) return;
  const ui::Style& st = w.St();
  const std::string head = "ACHIEVEMENT UNLOCKED";
  const float textW = std::max(w.Canvas().MeasureText(head, st.Font(Type::Small), true).x,
                               w.Canvas().MeasureText(v.title, st.Font(Type::Heading), true).x);
  const float bw = std::min(st.Width() - 2 * st.Margin(), (textW + st.S(110)) * v.scale);
  const float bh = st.S(84) * v.scale;
  // At the very top, over the bars, clear of the pages and of the results in the middle.
  const float x = (st.Width() - bw) * 0.5f, y = st.Gap();
  w.Canvas().FillRoundedRect(x, y, bw, bh, st.Radius(), ui::WithAlpha(sdl::Rgba{18, 30, 56, 255}, v.opacity));
  w.Canvas().FillRoundedRect(x, y, bw, st.S(4), st.S(2), ui::WithAlpha(Palette::Gold, v.opacity));
  if (v.scale < 0.95f) return;  // the words come once it has grown into place
  w.DrawIcon(ui::Icon::Trophy, {x + st.S(44), y + bh * 0.5f}, st.S(40), ui::WithAlpha(Palette::Gold, v.opacity));
  w.Label(head, x + st.S(80), y + st.S(12), Type::Small, ui::WithAlpha(Palette::Gold, v.opacity));
  w.Label(w.Fit(v.title, bw - st.S(100), Type::Heading), x + st.S(80), y + st.S(34), Type::Heading,
          ui::WithAlpha(Palette::Text, v.opacity));
}

}  // namespace orv::app
