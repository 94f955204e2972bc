/*
 * Keeps the view state of the tutorial page and holds its end screen back until the frame-rate
 * check is over. BeginBtnPressed starts the check and advances the tutorial, Update feeds it frame
 * times, and EnableEndScreen sets endPending_, which Update resolves once the check has stopped.
 */
#include "game/screens/TutorialController.h"

#include <cmath>

#include "game/core/GameInput.h"
#include "game/match/TutorialManager.h"

namespace orv {

TutorialController::TutorialController(std::function<void()> loadHome, std::function<int()> getGraphics,
                                       std::function<void(int)> setGraphics)
    : loadHome_(std::move(loadHome)), quality_(std::move(getGraphics), std::move(setGraphics)) {}

int TutorialController::MaxFontSize(float screenHeight) {
  // The size grows with the height, from 50 at 1600 pixels: 800 pixels give 25.
  return static_cast<int>(std::lround(screenHeight * 50.0f / 1600.0f));
}

void TutorialController::BeginBtnPressed() {
  if (!view_.beginScreenVisible) return;
  view_.beginScreenVisible = false;
  quality_.Start();
  TutorialManager::Advance();
  SetText(MOVE_TEXT);
}

void TutorialController::EnableEndScreen() {
  SetText("");
  view_.loadingCoverVisible = true;
  endPending_ = true;
  // With no check running there is nothing to wait for, so the end screen opens within this call.
  if (!quality_.Running()) Update(0.0f);
}

void TutorialController::OnTurnEnd() {
  ShowPowerBar(true);
  GameInput::Inactive = false;
}

void TutorialController::Update(float frameSeconds) {
  quality_.Frame(frameSeconds);
  if (endPending_ && !quality_.Running()) {
    endPending_ = false;
    view_.loadingCoverVisible = false;
    ShowPowerBar(false);
    view_.endScreenVisible = true;
  }
}

void TutorialController::OnBtnMainMenu() {
  if (isLoadingHome) return;
  isLoadingHome = true;
  SetText("");
  if (loadHome_) loadHome_();
}

}  // namespace orv
