/*
 * Runs the pass-and-play page through a view the window draws, reaching the screens by optional
 * hooks and the coins by the fee interface. Edited names go to both the view and GameConfig, from
 * which Open reads them back. The page's play button checks the balance and leaves the start to
 * the charge's callbacks, while the main menu's button deducts locally and starts at once.
 */
#include "game/screens/PassNPlayController.h"

#include "game/account/GameConfig.h"
#include "game/match/GameManager.h"

namespace orv {

PassNPlayController::PassNPlayController(IPassAndPlayFee& fee, PassNPlayHooks hooks)
    : fee_(fee), hooks_(std::move(hooks)) {}

void PassNPlayController::Open(bool synced) {
  view_.player1Name = GameConfig::Instance().Player1Name();
  view_.player2Name = GameConfig::Instance().Player2Name();
  view_.continueVisible = !synced;
  view_.playInteractable = true;
  view_.editingField = -1;
  view_.isGameDesignEnabled = true;
}

void PassNPlayController::Player1NameChanged(const std::string& text) {
  view_.player1Name = text;
  GameConfig::Instance().SetPlayer1Name(text);
}

void PassNPlayController::Player2NameChanged(const std::string& text) {
  view_.player2Name = text;
  GameConfig::Instance().SetPlayer2Name(text);
}

// Called every frame, so editSoundPlayed_ keeps the sound to the start of an edit. Moving straight
// from field 0 to 1 stays silent; any other value, such as -1, rearms it.
void PassNPlayController::SetEditingField(int field) {
  if (field == 0 || field == 1) {
    view_.editingField = field;
    view_.isGameDesignEnabled = false;
    if (!editSoundPlayed_ && hooks_.playUISFX) hooks_.playUISFX(2);
    editSoundPlayed_ = true;
  } else {
    view_.editingField = -1;
    view_.isGameDesignEnabled = true;
    editSoundPlayed_ = false;
  }
}

void PassNPlayController::OnBtnContinue() {
  view_.continueVisible = false;
  if (hooks_.playUISFX) hooks_.playUISFX(2);
  if (hooks_.backToStartup) hooks_.backToStartup();
}

void PassNPlayController::OnBtnPassNPlay() {
  if (!view_.playInteractable) return;
  // Blocks a second charge while one is pending; a short balance or the next Open enables the
  // button again.
  view_.playInteractable = false;
  if (hooks_.playUISFX) hooks_.playUISFX(2);
  if (hooks_.analytics) hooks_.analytics("PassNPlayEntered");
  const int price = fee_.PracticeFee();
  if (fee_.Chips() < price) {
    // The button comes back so the player can try again after buying coins.
    view_.playInteractable = true;
    if (hooks_.openStore) hooks_.openStore();
    return;
  }
  if (hooks_.showLoading) hooks_.showLoading();
  GameManager::Instance()->GameMode = GameModes::PassAndPlay;
  // Both callbacks capture this, so the controller must outlive the charge.
  fee_.ChargePassAndPlayFee(
      [this] {
        if (hooks_.startGameWithNames) hooks_.startGameWithNames(view_.player1Name, view_.player2Name);
        if (hooks_.hideMenuPages) hooks_.hideMenuPages();
      },
      [this] {
        view_.playInteractable = true;
        if (hooks_.openStore) hooks_.openStore();
      });
}

void PassNPlayController::OnBtnMainMenuPassAndPlay() {
  GameManager::Instance()->GameMode = GameModes::PassAndPlay;
  const int price = fee_.PracticeFee();
  // A balance equal to the fee is enough.
  if (fee_.Chips() < price) {
    if (hooks_.toast) hooks_.toast("You do not have enough Chips", 3.0f);
    return;
  }
  if (hooks_.toast) hooks_.toast(std::to_string(price) + " Chips are deducted from your wallet", 3.0f);
  fee_.DecreaseChipsByAmount(price);
  if (hooks_.startGameWithNames) hooks_.startGameWithNames("PLAYER 1", "PLAYER 2");
}

}  // namespace orv
