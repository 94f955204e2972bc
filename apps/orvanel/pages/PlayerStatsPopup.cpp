/*
 * Draws the profile popup with its two tabs, career statistics and grouped achievements whose
 * rewards can be claimed. Each frame takes one view from the controller and passes it to the
 * function for the open tab. Tab presses and claims go back to the controller, while the chosen
 * achievement group is kept in the popup's own state between frames. The shared popup frame
 * records which popup was drawn last, and the opening check depends on reading that record first.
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

namespace {

// Splits the area between a panel about the player and a panel of numbers. Portrait puts the first
// on top at a fixed height; otherwise it takes 42% of the width at the left.
void DrawStatistics(Widgets& w, const ProfileView& v, Rect area) {
  const ui::Style& st = w.St();
  // Who: the picture, the name, the level and league, the experience towards the next level.
  const bool stacked = st.Portrait();
  const Rect who{area.x, area.y, stacked ? area.w : area.w * 0.42f, stacked ? st.S(262) : area.h};
  w.Panel(who, Palette::Panel);
  const float r = st.S(48);
  const Vector2 centre{who.x + who.w * 0.5f, who.y + st.Pad() + r};
  w.Avatar(centre, r, v.name);
  w.LevelBadge({centre.x + r * 0.85f, centre.y + r * 0.7f}, st.S(24), v.level);
  float y = centre.y + r + st.Gap();
  w.Label(w.Fit(v.name, who.w - 2 * st.Pad(), Type::Heading), centre.x, y, Type::Heading, Palette::Text, sdl::Align::Centre);
  y += w.LineHeight(Type::Heading);
  const std::string league = v.league.empty() ? "NO LEAGUE" : v.league + " LEAGUE";
  w.Label(v.levelText + "   " + league, centre.x, y, Type::Body, Palette::Gold, sdl::Align::Centre);
  y += w.LineHeight(Type::Body) + st.Gap();
  const float barW = who.w - 4 * st.Pad();
  w.ProgressBar({who.x + 2 * st.Pad(), y, barW, st.S(14)}, v.xpFill);
  y += st.S(18);
  w.Label(std::to_string(v.xp) + " / " + std::to_string(v.xpNeeded) + " XP", centre.x, y, Type::Small, Palette::TextDim,
          sdl::Align::Centre);
  // The stacked panel has a fixed height, so the gap before the country line is given up there.
  y += w.LineHeight(Type::Small) + (stacked ? 0.0f : st.Gap());
  w.Label("Country: " + v.country, centre.x, y, Type::Small, Palette::TextDim, sdl::Align::Centre);
  // The career numbers, one line each.
  const Rect nums = stacked ? Rect{area.x, who.Bottom() + st.Pad(), area.w, area.Bottom() - who.Bottom() - st.Pad()}
                            : Rect{who.Right() + st.Pad(), area.y, area.Right() - who.Right() - st.Pad(), area.h};
  w.Panel(nums, Palette::Panel);
  // Lines shrink to fit once there are too many for the full height: 10 lines in 300 usable pixels
  // get 30 each if S(40) is larger than that. With no lines the float division gives infinity, min
  // picks S(40), and the loop draws nothing.
  const float lh = std::min(st.S(40), (nums.h - 2 * st.Pad()) / static_cast<float>(v.stats.size()));
  y = nums.y + st.Pad();
  for (size_t i = 0; i < v.stats.size(); ++i) {
    if (i % 2 == 1) w.Canvas().FillRect(nums.x + st.Gap(), y, nums.w - 2 * st.Gap(), lh, ui::WithAlpha(Palette::PanelRaised, 0.5f));
    const float ty = y + (lh - w.LineHeight(Type::Body)) * 0.5f + st.S(2);
    w.Label(v.stats[i].label, nums.x + st.Pad(), ty, Type::Body, Palette::TextDim);
    // The value is cut to the right half of the panel, less a pad, to leave the left half to the
    // label.
    w.Label(w.Fit(v.stats[i].value, nums.w * 0.5f - st.Pad(), Type::Body), nums.Right() - st.Pad(), ty, Type::Body, Palette::Text,
            sdl::Align::Right);
    y += lh;
  }
}

// The right end of the row takes one of three forms: a progress bar with its texts, a claim
// button, or plain text. Progress is tested first, so it wins even if the row also has its button
// enabled.
void DrawAchievementRow(Widgets& w, ProfilePopupController& profile, const AchievementRowView& a, Rect r) {
  const ui::Style& st = w.St();
  const sdl::Rgba colour = ParseColour(a.colour, Palette::Xp);
  w.Panel(r, Palette::Panel);
  w.Canvas().FillRoundedRect(r.x, r.y, st.S(6), r.h, st.S(3), colour);
  // The share of the row's width keeps the button from crowding out the text: in a row 600 pixels
  // wide it is at most 204.
  const float bw = std::min(st.S(230), r.w * 0.34f), bh = std::min(st.S(48), r.h - 2 * st.Gap());
  const float textW = r.w - bw - 3 * st.Pad() - st.S(40);
  float x = r.x + st.Pad() + st.S(6);
  if (a.row.showIcon) w.DrawIcon(ui::Icon::Trophy, {x + st.S(14), r.y + r.h * 0.5f}, st.S(30), Palette::Gold);
  // The icon's space is skipped even when no icon is drawn, so the names line up from row to row.
  x += st.S(40);
  float y = r.y + st.Gap();
  w.Label(w.Fit(a.name, textW, Type::Body), x, y, Type::Body);
  y += w.LineHeight(Type::Body);
  w.Label(w.Fit(a.description, textW, Type::Small), x, y, Type::Small, Palette::TextDim);
  y += w.LineHeight(Type::Small);
  const std::string reward = a.coinsText + " coins" + (a.xpText.empty() ? "" : "   " + a.xpText);
  w.Label(reward, x, y, Type::Small, Palette::Gold);
  const Rect b{r.Right() - st.Pad() - bw, r.y + (r.h - bh) * 0.5f, bw, bh};
  if (a.row.showProgress) {
    // The bar and its percentage sit over the (disabled) button's place.
    w.ProgressBar({b.x, b.y + st.S(4), b.w, st.S(12)}, a.row.fill, colour);
    w.Label(a.row.percentText, b.x, b.y + st.S(20), Type::Small, colour);
    w.Label(a.row.buttonText, b.Right(), b.y + st.S(20), Type::Small, ui::WithAlpha(Palette::Text, a.row.buttonOpacity),
            sdl::Align::Right);
  } else if (a.row.buttonEnabled) {
    // Rows can share the same button text, so the achievement's id is added to tell the buttons
    // apart.
    if (w.Button(a.row.buttonText + "##ach" + std::to_string(a.id), b, a.row.buttonText, ButtonKind::Gold)) {
      AudioController::PlayUISFX(2);
      profile.OnBtnClaim(a.id);
    }
  } else {
    w.Label(a.row.buttonText, b.x + b.w * 0.5f, b.y + (b.h - w.LineHeight(Type::Body)) * 0.5f, Type::Body,
            ui::WithAlpha(Palette::Text, a.row.buttonOpacity), sdl::Align::Centre);
  }
}

// Takes the group by reference, so a choice made here is still there on the next frame. The group
// picker is drawn first, and the space it leaves goes to the rows of the chosen group.
void DrawAchievements(Widgets& w, ProfilePopupController& profile, const ProfileView& v, int& group, Rect area) {
  const ui::Style& st = w.St();
  if (v.groups.empty()) {
    w.Label(v.noAchievementsText, area.x + area.w * 0.5f, area.y + st.Margin(), Type::Body, Palette::TextDim, sdl::Align::Centre);
    return;
  }
  const int n = static_cast<int>(v.groups.size());
  // The stored group may be past the end if the list is now shorter: 5 becomes 2 with three
  // groups. The return for an empty list has to come first, because clamp needs an upper bound no
  // lower than 0.
  group = std::clamp(group, 0, n - 1);
  Rect rows = area;
  if (!st.Portrait()) {
    // Every group down the side, a dot on those with a claim waiting.
    const float listW = st.S(270);
    // All n buttons and the n - 1 spaces between them must fit the height: 10 groups in 356 pixels
    // with spaces of 4 leave 320, so 32 each.
    const float bh = std::min(st.S(44), (area.h - st.S(4) * static_cast<float>(n - 1)) / static_cast<float>(n));
    for (int i = 0; i < n; ++i) {
      const AchievementGroupView& g = v.groups[static_cast<size_t>(i)];
      const Rect b{area.x, area.y + (bh + st.S(4)) * static_cast<float>(i), listW, bh};
      // A press changes the group at once, so the rows below already show the new one, while
      // buttons drawn earlier in the loop keep their old look until the next frame.
      if (w.Button(g.title + "##achgroup", b, g.title, i == group ? ButtonKind::Primary : ButtonKind::Quiet)) group = i;
      for (const auto& r : g.rows)
        if (r.row.state == AchievementRow::State::Claimable) {
          w.Canvas().FillCircle({b.Right() - st.S(10), b.y + st.S(10)}, st.S(6), Palette::Warning);
          break;
        }
    }
    rows = {area.x + listW + st.Pad(), area.y, area.w - listW - st.Pad(), area.h};
  } else {
    // One group at a time, stepped through with the arrows.
    const float bw = st.S(64), bh = st.S(48);
    // The enabled flags are what keep the group between 0 and n - 1, since it indexes the list
    // below without another clamp. This relies on a disabled button reporting no press.
    if (w.Button("<##achgroup", {area.x, area.y, bw, bh}, "<", ButtonKind::Secondary, group > 0)) --group;
    if (w.Button(">##achgroup", {area.Right() - bw, area.y, bw, bh}, ">", ButtonKind::Secondary, group + 1 < n)) ++group;
    w.Label(v.groups[static_cast<size_t>(group)].title + "  (" + std::to_string(group + 1) + "/" + std::to_string(n) + ")",
            area.x + area.w * 0.5f, area.y + st.S(10), Type::Body, Palette::Text, sdl::Align::Centre);
    rows = {area.x, area.y + bh + st.Gap(), area.w, area.h - bh - st.Gap()};
  }
  const AchievementGroupView& g = v.groups[static_cast<size_t>(group)];
  w.Label(g.title + ": " + std::to_string(g.counter), rows.x, rows.y, Type::Heading, Palette::Gold);
  const float top = rows.y + w.LineHeight(Type::Heading) + st.Gap();
  const float rh = std::min(st.S(110), (rows.Bottom() - top - st.Gap() * 2) / std::max(1.0f, static_cast<float>(g.rows.size())));
  for (size_t i = 0; i < g.rows.size(); ++i)
    DrawAchievementRow(w, profile, g.rows[i], {rows.x, top + (rh + st.Gap()) * static_cast<float>(i), rows.w, rh});
}

}  // namespace

void DrawPlayerStatsPopup(PageContext& c) {
  Widgets& w = c.w;
  const ui::Style& st = w.St();
  ProfilePagesState& s = c.state.profile;
  ProfilePopupController& profile = c.ui.Profile().profile;
  // Must run before ProfilePopupFrame, which sets shown to the current popup; after it, the
  // opening would no longer be noticed.
  if (s.shown != PopupType::PlayerStats) profile.Open();
  const Rect in = ProfilePopupFrame(c, "Profile");
  // A copy held for the whole frame, so a tab pressed below is drawn from the next frame on.
  const ProfileView v = profile.View();
  // Two tabs: the statistics and the achievements (with the count of claims waiting).
  const float tabH = st.S(48), tabW = std::min(st.S(300), (in.w - st.Gap()) * 0.5f);
  const std::string achLabel = v.claimable > 0 ? "Achievements (" + std::to_string(v.claimable) + ")" : std::string("Achievements");
  // The text before ## stays fixed in both tab ids, so the count in the achievements label can
  // change without changing its button's id.
  if (w.Button("Statistics##profiletab", {in.x, in.y, tabW, tabH}, "Statistics",
               v.tab == ProfileView::Tab::Statistics ? ButtonKind::Primary : ButtonKind::Quiet))
    profile.OnBtnTab(ProfileView::Tab::Statistics);
  if (w.Button("Achievements##profiletab", {in.x + tabW + st.Gap(), in.y, tabW, tabH}, achLabel,
               v.tab == ProfileView::Tab::Achievements ? ButtonKind::Primary : ButtonKind::Quiet))
    profile.OnBtnTab(ProfileView::Tab::Achievements);
  const float bh = st.S(48);
  // Leaves a strip at the bottom for the two buttons below and for Close, which the popup frame
  // has already drawn at its right end.
  const Rect area{in.x, in.y + tabH + st.Pad(), in.w, in.h - tabH - st.Pad() - bh - st.Pad()};
  if (v.tab == ProfileView::Tab::Statistics)
    DrawStatistics(w, v, area);
  else
    DrawAchievements(w, profile, v, s.group, area);
  // The way to the cues and the rewards.
  const float bw = st.S(150);
  if (w.Button("Cues##profile", {in.x, in.Bottom() - bh, bw, bh}, "Cues", ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    c.ui.Popups().EnablePopupOfType(PopupType::CueSticks);
  }
  if (w.Button("Rewards##profile", {in.x + bw + st.Gap(), in.Bottom() - bh, bw, bh}, "Rewards", ButtonKind::Secondary)) {
    AudioController::PlayUISFX(2);
    // The last popup on record is still this one, so the rewards popup sees itself as newly opened
    // and starts on its first page.
    c.ui.Popups().EnablePopupOfType(PopupType::RewardScreen);
  }
}

}  // namespace orv::app
