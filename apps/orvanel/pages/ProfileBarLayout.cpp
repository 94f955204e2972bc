#include "apps/orvanel/pages/PageKit.h"

#include <algorithm>

#include "game/economy/AdsManagement.h"
#include "game/economy/InventoryManagementSystem.h"

namespace orv::app {

ProfileBarRow ProfileBarLayout(ui::Widgets& w, bool hasSettings) {
  const ui::Style& st = w.St();
  ProfileBarRow l;
  const float row = st.S(96), bh = st.S(44), y = (row - bh) * 0.5f;
  const float right = st.Width() - st.Margin();
  l.quit = {right - st.S(96), y, st.S(96), bh};
  const float settingsW = hasSettings ? st.S(130) : 0.0f;
  l.settings = {l.quit.x - settingsW, y, std::max(0.0f, settingsW - st.Gap()), bh};
  l.coinsRight = l.quit.x - settingsW - st.Pad();
  l.coinsY = (row - st.S(40)) * 0.5f;
  float left = l.coinsRight - w.CoinBadgeWidth(InventoryManagementSystem::Instance().Chips());
  if (AdsManagement::Instance().isAvailable("rewardedVideo")) {
    l.freeCoins = {left - st.Gap() - bh, y, bh, bh};
    left = l.freeCoins.x;
  }
  l.walletLeft = left;
  // The social buttons and News: on the profile row in a wide window, on the title row under it
  // in a tall one; right to left, chat and friends, then news.
  const float socialW = 2 * st.S(112) + st.Gap(), newsW = st.S(104);
  if (st.Portrait()) {
    const float ry = st.S(100);
    l.social = {right - socialW, ry, socialW, bh};
    l.news = {l.social.x - st.Gap() - newsW, ry, newsW, bh};
  } else {
    l.social = {left - st.Pad() - socialW, y, socialW, bh};
    l.news = {l.social.x - st.Gap() - newsW, y, newsW, bh};
  }
  return l;
}

}  // namespace orv::app
