/*
 * Runs the playlist as a chain of timers: PlayCurrent loads and starts the track at index i, then
 * sets a timer that moves i on and calls PlayCurrent again. Skipping, pausing and stopping work by
 * cancelling that timer. Sound effects are separate: they are static, keep no state here and read
 * the volume from the settings at each call.
 */
#include "game/audio/AudioController.h"

#include <cmath>

#include "game/account/GameConfig.h"
#include "game/platform/Log.h"
#include "game/platform/Music.h"

namespace orv {

AudioController::AudioController(Scheduler& scheduler, std::vector<MusicData> tracks,
                                 std::function<double()> random01, bool tutorialRunning)
    : scheduler_(scheduler), musicbg(std::move(tracks)) {
  if (auto* ch = MusicChannel()) ch->SetVolume(GameConfig::Instance().MusicVolume());
  Shuffle(musicbg, random01);
  if (!tutorialRunning) ShowPopup(OPENING_SONG, OPENING_ARTIST);
}

AudioController::~AudioController() {
  // The callbacks of the timers capture this, so none may stay pending once the object is gone.
  scheduler_.Cancel(trackTimer_);
  scheduler_.Cancel(popupTimer_);
  scheduler_.Cancel(fade_);
}

void AudioController::Shuffle(std::vector<MusicData>& list, const std::function<double()>& random01) {
  const size_t n = list.size();
  for (size_t index = 0; index < n; ++index) {
    double r = random01 ? random01() : 0.0;
    if (!(r >= 0.0) || r >= 1.0) r = 0.0;  // a source outside [0, 1) must not index past the end
    // Draws from the places not yet settled: with n = 4, index = 1 and r = 0.5 it gives 1 +
    // floor(1.5) = 2, so places 1 and 2 swap.
    size_t idx = index + static_cast<size_t>(std::floor(r * static_cast<double>(n - index)));
    if (idx >= n) idx = n - 1;
    std::swap(list[idx], list[index]);
  }
}

void AudioController::PlayAudioSFX(SoundId id, float multiplier) {
  const float volume = GameConfig::Instance().SFXVolume() * multiplier;
  // Written as a negated test so that a NaN volume also plays nothing.
  if (!(volume > 0.0f)) return;
  // Straight to the output: PlaySound would scale by the effects volume a second time.
  if (IAudio* out = Audio()) out->PlaySfx(id, volume);
}

void AudioController::InstallEffectsVolume(bool install) {
  if (install) {
    SetEffectsVolume([] { return GameConfig::Instance().SFXVolume(); });
  } else {
    SetEffectsVolume({});
  }
}

void AudioController::PlayUISFX(int id) {
  static constexpr SoundId clips[] = {SoundId::TurnBegin, SoundId::MenuOpen, SoundId::MenuClick};
  if (id < 0 || id >= static_cast<int>(std::size(clips))) return;
  PlayAudioSFX(clips[id], 1.0f);
}

void AudioController::ShowPopup(const std::string& song, const std::string& artist) {
  popup_ = {true, song, artist};
  // Without this, the timer of the previous popup would hide the new one too early.
  scheduler_.Cancel(popupTimer_);
  popupTimer_ = scheduler_.After(MUSIC_POPUP_SECONDS, [this] { popup_.visible = false; });
}

void AudioController::StartShuffling() {
  // A fade still running would go on lowering the volume set on the next line.
  scheduler_.Cancel(fade_);
  if (auto* ch = MusicChannel()) ch->SetVolume(GameConfig::Instance().MusicVolume());
  PlayCurrent();
}

void AudioController::PlayCurrent() {
  if (musicbg.empty()) return;
  StopTrackTimer();
  const MusicData& track = musicbg[i];
  if (auto* ch = MusicChannel()) {
    if (ch->Load("Music/" + track.musicPath)) {
      ch->Play();
    } else {
      // A track that fails to load does not end the playlist, since the timer below is still
      // started.
      Log().Error("Music track could not be loaded: " + track.musicPath);
    }
  }
  isPaused = false;
  ShowPopup(track.SongName, track.ArtistName);
  StartTrackTimer();
}

void AudioController::StartTrackTimer() {
  isShuffleStarted = true;
  timerStarted_ = true;
  double remaining = 0.0;
  // Counts from the current position, so this also serves a resume: a 180 s track resumed at 60 s
  // moves on after 120 + 3 = 123 s. With no music channel only the gap is waited.
  if (auto* ch = MusicChannel()) remaining = ch->Length() - ch->Position();
  if (!(remaining > 0.0)) remaining = 0.0;
  trackTimer_ = scheduler_.After(remaining + GAP_BETWEEN_SONGS, [this] {
    i = i + 1 >= musicbg.size() ? 0 : i + 1;
    PlayCurrent();
  });
}

void AudioController::StopTrackTimer() {
  scheduler_.Cancel(trackTimer_);
  trackTimer_ = 0;
}

void AudioController::PlayNextSong() {
  if (musicbg.empty()) return;
  StopTrackTimer();
  i = i + 1 >= musicbg.size() ? 0 : i + 1;
  PlayCurrent();
}

void AudioController::PlayPreviousSong() {
  if (musicbg.empty()) return;
  StopTrackTimer();
  i = i == 0 ? musicbg.size() - 1 : i - 1;
  PlayCurrent();
}

void AudioController::PauseSong() {
  if (auto* ch = MusicChannel()) ch->Pause();
  isPaused = true;
  // timerStarted_ stays true here, which tells ResumeSong that there is a timer to start again.
  if (isShuffleStarted && TimerRunning()) StopTrackTimer();
}

void AudioController::ResumeSong() {
  if (auto* ch = MusicChannel()) ch->UnPause();
  isPaused = false;
  // The TimerRunning test keeps a resume without a pause from starting a second timer, whose
  // handle would replace the first and leave that one impossible to cancel.
  if (isShuffleStarted && timerStarted_ && !TimerRunning()) StartTrackTimer();
}

void AudioController::StopShuffle() {
  StopTrackTimer();
  // Keeps a later ResumeSong from starting a track timer for stopped music.
  timerStarted_ = false;
  if (auto* ch = MusicChannel()) ch->Stop();
}

void AudioController::OnMusicVolumeChanged(float volume) {
  // NaN and infinity both become silence; finite values are clamped to 0..1.
  if (auto* ch = MusicChannel()) ch->SetVolume(std::isfinite(volume) ? std::fmin(std::fmax(volume, 0.0f), 1.0f) : 0.0f);
}

void AudioController::SwitchSceneFade() {
  scheduler_.Cancel(fade_);
  fade_ = scheduler_.Tween(
      FADE_SECONDS,
      [](float t) {
        if (auto* ch = MusicChannel()) ch->SetVolume(1.0f - t);
      },
      [this] { StartShuffling(); });
}

}  // namespace orv
