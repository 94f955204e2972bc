#pragma once
#include <functional>
#include <string>
#include <vector>

#include "game/audio/MusicCatalogue.h"
#include "game/core/Scheduler.h"
#include "game/platform/Audio.h"

namespace orv {

// The music popup of the overlay: shown for a few seconds whenever a track starts.
struct MusicPopupView {
  bool visible = false;
  std::string songName;
  std::string artistName;
};

// Background music as a shuffled playlist with a gap between tracks, and the one rule by which
// every sound effect is played at the player's effects volume. The window draws `Popup()` and
// binds the music buttons to PlayNextSong/PlayPreviousSong/PauseSong/ResumeSong.
class AudioController {
 public:
  static constexpr float GAP_BETWEEN_SONGS = 3.0f;    // seconds of silence between tracks
  static constexpr float MUSIC_POPUP_SECONDS = 3.0f;  // how long a track's popup stays up
  static constexpr float FADE_SECONDS = 0.5f;         // scene-switch fade of the music
  static constexpr const char* OPENING_SONG = "Orvanel Pool";
  static constexpr const char* OPENING_ARTIST = "Orvanel Sound";

  // random01 draws a real in [0, 1); it shuffles the playlist once here.
  AudioController(Scheduler& scheduler, std::vector<MusicData> tracks, std::function<double()> random01,
                  bool tutorialRunning);
  ~AudioController();
  AudioController(const AudioController&) = delete;
  AudioController& operator=(const AudioController&) = delete;

  // Plays a sound effect at effects volume x multiplier (an effects volume of 0 silences it).
  static void PlayAudioSFX(SoundId id, float multiplier);
  // Menu sound `id` (0 turn, 1 coins, 2 click) at the effects volume; unknown ids play nothing.
  static void PlayUISFX(int id);
  // Makes every PlaySound of the table and the stroke follow the effects volume (or stop doing so).
  static void InstallEffectsVolume(bool install);

  // Sets the music volume from the settings and plays the current track.
  void StartShuffling();
  void PlayNextSong();
  void PlayPreviousSong();
  void PauseSong();
  void ResumeSong();
  // Stops the music and the track timer.
  void StopShuffle();
  // Music volume 0..1, applied at once (the settings page stores it).
  void OnMusicVolumeChanged(float volume);
  // Fades the music out over 0.5 s, then starts the playlist again.
  void SwitchSceneFade();

  const std::vector<MusicData>& Playlist() const { return musicbg; }
  size_t CurrentIndex() const { return i; }
  bool IsPaused() const { return isPaused; }
  bool IsShuffleStarted() const { return isShuffleStarted; }
  bool TimerRunning() const { return scheduler_.IsPending(trackTimer_); }
  const MusicPopupView& Popup() const { return popup_; }

  // Forward Fisher-Yates: swaps each position with one drawn from it to the end.
  static void Shuffle(std::vector<MusicData>& list, const std::function<double()>& random01);

 private:
  void PlayCurrent();
  void StartTrackTimer();
  void StopTrackTimer();
  void ShowPopup(const std::string& song, const std::string& artist);

  Scheduler& scheduler_;
  std::vector<MusicData> musicbg;
  size_t i = 0;
  bool isShuffleStarted = false;
  bool isPaused = false;
  bool timerStarted_ = false;  // a track timer was started since the last play (resume restarts it)
  Scheduler::Handle trackTimer_ = 0;
  Scheduler::Handle popupTimer_ = 0;
  Scheduler::Handle fade_ = 0;
  MusicPopupView popup_;
};

}  // namespace orv
