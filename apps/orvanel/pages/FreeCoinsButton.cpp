#include "apps/orvanel/pages/PageKit.h"

#include "game/audio/AudioController.h"
#include "game/economy/AdsManagement.h"
#include "game/economy/InAppPurchaseManager.h"

namespace orv::app {

// The main menu's free coins beside the wallet: the same rewarded video as the store's, shown
// only while one can be played (the menu records no "AdClicked").
void DrawFreeCoinsButton(ui::Widgets& w, ui::Rect r) {
  if (!AdsManagement::Instance().isAvailable("rewardedVideo")) return;
  if (w.Button("+##freecoins", r, "+", ui::ButtonKind::Gold)) {
    AudioController::PlayUISFX(2);
    AdsManagement::Instance().ShowAds("rewardedVideo", InAppPurchaseManager::FREE_REWARD_COINS);
  }
}

}  // namespace orv::app
