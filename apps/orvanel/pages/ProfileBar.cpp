#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/account/LoginTypes.h"
#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "game/economy/InventoryManagementSystem.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/screens/SettingsController.h"
#include "game/screens/TextFormat.h"

namespace orv::app {

using ui::ButtonKind;
using ui::Rect;
using ui::Type;
using ui::Widgets;
namespace Palette = ui::Palette;

// The top bar: who is playing and with what.
void DrawProfileBar(Widgets& w, const PagerView& pv, const MenuActions& actions) {
  const ui::Style& st = w.St();
  const float barH = st.TopBarHeight();
  w.Gradient({0, 0, st.Width(), barH}, ui::Shade(Palette::Bar, 0.08f), Palette::Bar);
  w.Canvas().FillRect(0, barH - st.S(2), st.Width(), st.S(2), ui::WithAlpha(Palette::PanelEdge, 0.6f));
  // Online the name is the account's (the guest's, the social or the typed one).
  const std::string name = !pv.offline && !SocialParameters::PlayerName.empty()
                               ? SocialParameters::PlayerName
                               : PersistentManager::GetString(PersistentConstants::Username, "Player1");
  PlayerStatsManager& stats = PlayerStatsManager::Instance();
  const float row = st.S(96);  // the profile row; portrait puts the title row under it
  const float r = st.S(32);
  const Vector2 avatar{st.Margin() + r, row * 0.5f};
  if (w.Clickable("##profileavatar", {avatar.x - r - st.Gap(), avatar.y - r - st.Gap(), 2 * (r + st.Gap()), 2 * (r + st.Gap())}) &&
      actions.openProfile)
    actions.openProfile();
  w.Avatar(avatar, r, name);
  w.LevelBadge({avatar.x + r * 0.85f, avatar.y + r * 0.7f}, st.S(20), stats.CurrentLevel());
  const float x = avatar.x + r + st.S(26);
  float y = avatar.y - st.S(34);
  // The name gets what the title (landscape) or the coins (portrait) leave of the row.
  const float quitW = st.S(96);
  const float right = st.Width() - st.Margin();
  const float titleW = w.Canvas().MeasureText("Orvanel Pool", st.Font(Type::Heading), true).x;
  const float settingsW = actions.settings ? st.S(130) : 0.0f;
  const float coinsRight = right - quitW - settingsW - st.Pad();
  const float coinsW = w.CoinBadge(coinsRight, (row - st.S(40)) * 0.5f, InventoryManagementSystem::Instance().Chips());
  const float limit = st.Portrait() ? coinsRight - coinsW - 2 * st.Gap() - st.S(44) : (st.Width() - titleW) * 0.5f - st.Pad();
  const float badgeW = pv.offline ? st.S(84) + st.Gap() : 0.0f;
  const float nameW = w.Label(w.Fit(name, std::max(st.S(60), limit - x - badgeW), Type::Heading), x, y, Type::Heading);
  if (pv.offline) w.Badge({x + nameW + st.Gap(), y + st.S(4), st.S(84), st.S(28)}, "Offline", Palette::Warning);
  y += w.LineHeight(Type::Heading) - st.S(2);
  const std::string league = stats.CurrentRank();
  w.Label(league.empty() ? "NO LEAGUE" : ToUpperAscii(league) + " LEAGUE", x, y, Type::Small, Palette::Gold);
  y += w.LineHeight(Type::Small);
  const float xpW = st.S(200);
  w.ProgressBar({x, y + st.S(2), xpW, st.S(10)}, stats.GetXPFillValue());
  w.Label(std::to_string(stats.CurrentXP()) + " / " + std::to_string(stats.GetXPRequiredForNextLevelString()) + " XP",
          x + xpW + st.Gap(), y - st.S(3), Type::Caption, Palette::TextDim);

  const float bh = st.S(44);
  if (w.Button("Quit##quit", {right - quitW, (row - bh) * 0.5f, quitW, bh}, "Quit", ButtonKind::Quiet) && actions.quit)
    actions.quit();
  if (actions.settings && w.Button("Settings##settings", {right - quitW - settingsW, (row - bh) * 0.5f, settingsW - st.Gap(), bh},
                                   "Settings", ButtonKind::Quiet))
    actions.settings->Open();
  // The free-coins button, left of the wallet, while a video can be watched.
  DrawFreeCoinsButton(w, {coinsRight - coinsW - st.Gap() - bh, (row - bh) * 0.5f, bh, bh});

  // The game's name, and offline the way back online.
  const std::string note = pv.offline ? "Offline: sign in to play online" : "";
  if (st.Portrait()) {
    const float ty = row + st.S(4);
    w.Label("Orvanel Pool", st.Margin(), ty, Type::Body, Palette::TextDim);
    if (!note.empty()) w.Label(note, st.Width() - st.Margin(), ty + st.S(3), Type::Small, Palette::TextDim, sdl::Align::Right);
  } else {
    // Centred between the profile and the coins when there is room for it.
    w.Label("Orvanel Pool", st.Width() * 0.5f, st.S(18), Type::Heading, Palette::Text, sdl::Align::Centre);
    if (!note.empty()) w.Label(note, st.Width() * 0.5f, st.S(56), Type::Small, Palette::TextDim, sdl::Align::Centre);
  }
}

}  // namespace orv::app
