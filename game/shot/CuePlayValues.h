#pragma once

namespace orv {

// Top speed of the computer's and the tutorial's strokes whatever the cue, m/s.
inline constexpr float FIXED_STROKE_TOP_SPEED = 3.5f;

// The current cue's play values: force F (m/s at full power), spin S and aim A (metres of the
// guide's after-contact lines).
struct CuePlayValues {
  float force = 0.0f;
  float spin = 0.0f;
  float aim = 0.0f;
};

// What one stroke uses: its top speed and the F and S of its spin bands and its stroke record.
struct StrokeCueValues {
  float topSpeed = 0.0f;
  float force = 0.0f;
  float spin = 0.0f;
};

// A stroke made on this device: the local player's cue, with the top speed fixed at 3.5 for the
// computer opponent's and the tutorial's strokes (their spin still uses the local F and S).
constexpr StrokeCueValues LocalStrokeValues(const CuePlayValues& local, bool computerOrTutorial) {
  return {computerOrTutorial ? FIXED_STROKE_TOP_SPEED : local.force, local.force, local.spin};
}

// A received stroke is replayed with the striker's F and S as its record carries them.
constexpr StrokeCueValues ReplayStrokeValues(float maxPull, float maxSpin) { return {maxPull, maxPull, maxSpin}; }

// The guide always draws with the local player's aim value, also while it shows the opponent's aim.
constexpr float GuideAimValue(const CuePlayValues& local) { return local.aim; }

}  // namespace orv
