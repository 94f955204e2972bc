#pragma once
#include <functional>

namespace orv {

class AudioController;
class IMatchForDisplay;
class PopupViewController;

// What the window draws of the pause page: the settings it changes.
struct PauseView {
  float musicVolume = 0.2f;
  float sfxVolume = 1.0f;
  int cueSensetivity = 1;  // 1 fast, 2 medium, 3 slow
};

// The pause page during a match: resume, leave, and the volume and aiming sensitivity settings.
class PauseScreenController {
 public:
  // leave: concede (online and computer matches) or go home (pass and play), decided by the caller.
  PauseScreenController(IMatchForDisplay& match, PopupViewController& popups, AudioController* music,
                        std::function<void()> leave);

  // The page opens: the settings are read.
  void Open();
  void OnBtnResume();
  void OnBtnLeave();
  // Music volume 0..1: stored and applied to the music at once.
  void OnMusicVolumeChanged(float volume);
  // Effects volume 0..1, stored.
  void OnSFXVolumeChanged(float volume);
  // Aiming sensitivity 1..3; other values are ignored.
  void OnCueSensetivityChanged(int value);

  const PauseView& View() const { return view_; }

 private:
  IMatchForDisplay& match_;
  PopupViewController& popups_;
  AudioController* music_;
  std::function<void()> leave_;
  PauseView view_;
};

}  // namespace orv
