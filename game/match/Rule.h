#pragma once
#include "game/match/FoulTypes.h"

namespace orv {

// The verdict on one shot: valid only for a legal shot, which has no foul.
struct Rule {
  bool valid = true;
  FoulTypes foulType = FoulTypes::None;

  static Rule Legal() { return {true, FoulTypes::None}; }
  static Rule Foul(FoulTypes foul) { return {false, foul}; }
  bool operator==(const Rule&) const = default;
};

}  // namespace orv
