#pragma once
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "game/core/Scheduler.h"
#include "game/match/IMatchForDisplay.h"
#include "game/match/PlayerController.h"
#include "game/platform/Audio.h"
#include "game/platform/Engine.h"
#include "game/platform/Music.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/ManualClock.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv::test {

// The headless loop clock at 60 frames a second, before its first frame.
inline ManualClock SixtyHzClock() {
  ManualClock clock;
  clock.SetDeltaTime(1.0f / 60.0f);
  return clock;
}

// Advances the clock frame by frame, updating the scheduler (and an optional per-frame step).
template <typename F>
void RunFor(ManualClock& clock, Scheduler& s, double seconds, F perFrame, double dt = 1.0 / 60.0) {
  // The small slack absorbs rounding: sixty steps of 1/60 can add up to slightly less than 1, and
  // without it one second could run a 61st frame.
  const double end = clock.Now() + seconds;
  while (clock.Now() < end - 1e-9) {
    clock.Advance(dt);
    // Time, delta and frame count are all moved on before Update, so scheduled tasks see the new
    // frame. perFrame comes last and sees what those tasks did.
    clock.SetDeltaTime(static_cast<float>(dt));
    clock.SetFrameCount(clock.FrameCount() + 1);
    s.Update();
    perFrame();
  }
}
inline void RunFor(ManualClock& clock, Scheduler& s, double seconds) { RunFor(clock, s, seconds, [] {}); }

// Keeps the volume as it arrives here, after any scaling by the caller, so tests can check the
// final loudness.
struct RecordingAudio : IAudio {
  std::vector<std::pair<SoundId, float>> played;
  void PlaySfx(SoundId id, float volume) override { played.emplace_back(id, volume); }
};

// Position does not advance with the clock; a test that needs a track to be part way through sets
// position itself. Stop does nothing and leaves no trace.
struct FakeMusic : IMusicChannel {
  std::string loaded;
  std::vector<std::string> plays;
  double length = 100.0, position = 0.0;
  float volume = 1.0f;
  bool paused = false, failLoad = false;
  bool Load(std::string_view path) override {
    // A failed load leaves the earlier path and position as they were.
    if (failLoad) return false;
    loaded = path;
    position = 0.0;
    return true;
  }
  // Adds the loaded path on each start, so a track started twice appears twice in plays.
  void Play() override { plays.push_back(loaded); paused = false; }
  void Pause() override { paused = true; }
  void UnPause() override { paused = false; }
  void Stop() override {}
  void SetVolume(float v) override { volume = v; }
  float Volume() const override { return volume; }
  double Length() const override { return length; }
  double Position() const override { return position; }
};

// The match controller as the display sees it, set by hand.
struct FakeMatch : IMatchForDisplay {
  GameModes mode = GameModes::PassAndPlay;
  bool ai = false, tournament = false, paused = false, gameOver = false, callPot = false, potRoom = false;
  int room = 1;
  Players turn = Players::PlayerOne;
  float elapsed = 0.0f;
  std::string names[2] = {"Ann", "Bob"};
  BallType groups[2] = {BallType::None, BallType::None};
  std::vector<BallId> credited[2];
  int byMe[2] = {0, 0};
  std::vector<BallId> shot;
  std::vector<Players> turnStarts;
  // Players::None falls to index 0 and reads as player one, which is why GetBallType handles None
  // on its own.
  static int Idx(Players p) { return p == Players::PlayerTwo ? 1 : 0; }

  GameModes GameMode() const override { return mode; }
  bool AIEnabled() const override { return ai; }
  bool IsTournament() const override { return tournament; }
  int CurrenRoomId() const override { return room; }
  Players CurrentTurn() const override { return turn; }
  float GetTimeElapsed() const override { return elapsed; }
  std::string PlayerName(Players p) const override { return names[Idx(p)]; }
  BallType GetBallType(Players p) const override { return p == Players::None ? BallType::None : groups[Idx(p)]; }
  const std::vector<BallId>& BallsPocketed(Players p) const override { return credited[Idx(p)]; }
  int BallsPocketByMe(Players p) const override { return byMe[Idx(p)]; }
  const std::vector<BallId>& ShotPocketedBalls() const override { return shot; }
  void SetPaused(bool v) override { paused = v; }
  bool IsPaused() const override { return paused; }
  void SetGameOver() override { gameOver = true; }
  // Also makes p the player on turn, so CurrentTurn agrees with the last start the display asked
  // for.
  void OnTurnStart(Players p) override { turnStarts.push_back(p); turn = p; }
  void SetCall8BallPot(bool open) override { callPot = open; }
  bool RoomRequiresPocketCall() const override { return potRoom; }
};

inline std::vector<BallId> Balls(std::initializer_list<int> ids) {
  std::vector<BallId> out;
  for (int i : ids) out.push_back(ToBallId(i));
  return out;
}

// The balls a player panel's rack shows, in slot order.
inline std::vector<BallId> RackBalls(const PlayerController& panel) {
  std::vector<BallId> out;
  // Hidden slots are skipped, so an index in the result is not necessarily the slot number in the
  // rack.
  for (const auto& s : panel.View().rack) {
    if (s.visible) out.push_back(s.ball);
  }
  return out;
}

}  // namespace orv::test
