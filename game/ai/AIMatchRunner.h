#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/core/Enums.h"
#include "game/match/FoulTypes.h"

namespace orv {

// One shot of a computer-against-computer match.
struct AIMatchShot {
  Players shooter = Players::None;
  BallId ball = BallId::None;  // the chosen object ball, None for a random turn
  int cornerNo = -1;           // its pocket index 0..5, -1 for none
  int level = 0;               // level of the search that chose it
  float power = 0.0f;
  float speed = 0.0f;          // the cue ball's speed as the stroke leaves it, m/s
  bool valid = true;
  FoulTypes foul = FoulTypes::None;
  std::vector<BallId> pots;    // balls pocketed in the shot, in order
  long steps = 0;              // fixed steps until every ball rested
};

struct AIMatchResult {
  std::vector<AIMatchShot> shots;
  Players winner = Players::None;
  bool capped = false;                // the shot cap ended the match (a fault)
  std::vector<std::string> breaches;  // table invariants broken, one text each
};

// Plays computer against computer on a real table with the real referee, both sides through the
// computer's search and stroke, its waits skipped. After every shot it checks the table's
// invariants: every ball on the open table inside the cushion lines, no two resting balls
// overlapping after the overlap pass, the shot within the step bound, and the snapshot's lists
// matching the referee's record.
class AIMatchRunner {
 public:
  static constexpr int SHOT_CAP = 1000;             // a safety: a match that reaches it is a fault
  static constexpr long MAX_STEPS_PER_SHOT = 12000;  // 60 s of table time at 200 steps a second

  // One match from a seed; the same seed plays the same match.
  AIMatchResult Play(uint64_t seed);
};

}  // namespace orv
