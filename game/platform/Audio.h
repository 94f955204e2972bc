#pragma once
#include <functional>

namespace orv {

// Every sound effect the game plays. The host maps each to a generated sample.
enum class SoundId {
  BallToBall,
  Cushion,
  PocketDrop,
  StrokeWeak,
  StrokeStrong,
  MenuClick,
  MenuOpen,
  TurnBegin,
};

// Sound output of the engine. Volumes are 0..1 before the player's effects volume is applied.
class IAudio {
 public:
  virtual ~IAudio() = default;
  virtual void PlaySfx(SoundId id, float volume) = 0;
};

// Process-wide sound output; nullptr (the default) plays nothing.
void SetAudio(IAudio* audio);
IAudio* Audio();
// Plays through the installed output, if any, at volume x the effects volume; nothing plays when
// that product is not above 0.
void PlaySound(SoundId id, float volume);
// The player's effects volume (0..1) that every PlaySound is scaled by; unset (the default) is 1.
void SetEffectsVolume(std::function<float()> volume);

}  // namespace orv
