#pragma once
#include <string>
#include <vector>

#include "host/headless/ShotRunner.h"

namespace orv {

// A named shot of the fixed set.
struct NamedShot {
  std::string name;
  ShotRequest request;
};

// Starter cue values (F, S) used by the fixed set, so that it does not depend on the catalogue.
inline constexpr CueValues SET_STARTER_CUE{4.0f, 0.15f};
inline constexpr CueValues SET_BEST_CUE{5.5f, 0.3f};

// The full-power break of the full rack with the starter cue.
ShotRequest FullPowerBreak();

// A fixed, varied set of shots: breaks, cuts, spin shots, pots into every pocket, cushion-heavy
// shots and scattered tables. The same on every run and every machine.
std::vector<NamedShot> FixedShotSet();

}  // namespace orv
