#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "game/ai/AIMapCorner.h"
#include "game/core/Enums.h"

namespace orv {

// Helpers shared by the headless tool's computer commands and the benchmarks.

// A float as a JSON number printed in its shortest round-trip form (0.3, not 0.30000001192...).
nlohmann::json JsonFloat(float value);
// {"ballId", "cornerNo", "ghost"} of one candidate.
nlohmann::json CandidateJson(const AIMapCorner& map);
// The group of a JSON BallType name; throws std::invalid_argument naming what for an unknown one.
BallType ParseBallType(const nlohmann::json& value, const std::string& what);

}  // namespace orv
