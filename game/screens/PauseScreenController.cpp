/*
 * Links the pause popup to the match and the stored settings. Open copies the settings into the
 * view, and the change handlers then keep GameConfig and the view in step. Resume and leave both
 * unpause the match, but only resume lets the popup slide away.
 */
#include "game/screens/PauseScreenController.h"

#include "game/account/GameConfig.h"
#include "game/account/PersistentManager.h"
#include "game/audio/AudioController.h"
#include "game/match/IMatchForDisplay.h"
#include "game/screens/PopupViewController.h"

namespace orv {

PauseScreenController::PauseScreenController(IMatchForDisplay& match, PopupViewController& popups,
                                             AudioController* music, std::function<void()> leave)
    : match_(match), popups_(popups), music_(music), leave_(std::move(leave)) {}

// Does not pause the match itself; that is left to the caller.
void PauseScreenController::Open() {
  auto& cfg = GameConfig::Instance();
  view_.musicVolume = cfg.MusicVolume();
  view_.sfxVolume = cfg.SFXVolume();
  view_.cueSensetivity = cfg.CueSensetivity();
  popups_.EnablePopupOfType(PopupType::PauseScreen);
  // A paused game may be closed from outside: what is still only in memory is written now.
  PersistentManager::Save();
}

void PauseScreenController::OnBtnResume() {
  match_.SetPaused(false);
  popups_.OnPopupButtonBack();
}

void PauseScreenController::OnBtnLeave() {
  // Closes the popup without the slide, before leave_ changes anything else.
  popups_.ResetPopups();
  match_.SetPaused(false);
  if (leave_) leave_();
}

void PauseScreenController::OnMusicVolumeChanged(float volume) {
  GameConfig::Instance().SetMusicVolume(volume);
  // Read back so that the view and the music follow the value GameConfig holds.
  view_.musicVolume = GameConfig::Instance().MusicVolume();
  if (music_) music_->OnMusicVolumeChanged(view_.musicVolume);
}

void PauseScreenController::OnSFXVolumeChanged(float volume) {
  GameConfig::Instance().SetSFXVolume(volume);
  view_.sfxVolume = GameConfig::Instance().SFXVolume();
}

void PauseScreenController::OnCueSensetivityChanged(int value) {
  // A value such as 0 or 4 changes neither the setting nor the view.
  if (value < 1 || value > 3) return;
  GameConfig::Instance().SetCueSensetivity(value);
  view_.cueSensetivity = value;
}

}  // namespace orv
