#pragma once
#include <functional>
#include <vector>

#include "game/shot/CueController.h"
#include "game/table/BallManager.h"
#include "game/table/TableSounds.h"

namespace orv {

class IMatchFlow;
struct TableLayout;

// One table: its balls and pockets and its stroke component, and the one fixed step that runs
// them in the fixed order. The window's table scene, the headless shot runner, the computer-
// against-computer runner, the referee tool and a re-simulation build this same object. Its step
// reads only its own state and its input and writes only its own state, its match flow's reports
// and its sound queue, so any number of tables live in one process side by side.
class TableWorld {
 public:
  // flow takes the table's reports and the shot ends; cueValues gives the striking cue's values;
  // spinInput is the stroke's spin input (null: the table's own, see CueController).
  TableWorld(const TableLayout& layout, IMatchFlow& flow, std::function<CueValues()> cueValues,
             Vector2* spinInput = nullptr);
  TableWorld(const TableWorld&) = delete;
  TableWorld& operator=(const TableWorld&) = delete;

  BallManager table;
  CueController cue;

  struct Input {
    bool cueBallInHand = false;  // the cue ball is being placed by hand (no overlap pass)
  };
  // One fixed step: every ball's step in list order, the pocket step, the overlap pass, then the
  // stroke component's step. The stroke record's spin goes with it to the balls.
  void FixedStep(const Input& input);
  void FixedStep() { FixedStep(Input{}); }

  // The sounds asked for by the step and the stroke since the last drain; the host plays them.
  TableSoundQueue& Sounds() { return table.sounds; }
  // Puts every ball back on its rack spot (the match controller's re-rack).
  void ReRack() { table.ReRack(); }

  // The whole simulated state of the table, to continue it elsewhere or later.
  struct State {
    std::vector<Ball> balls;
    Pockets pockets;
    std::vector<BallManager::RestMemo> restMemo;
    CueController::State cue;
  };
  State Save() const;
  // Takes over a saved state; stepping then goes on as it would have from where it was saved.
  // False, changing nothing, for a state of another number of balls.
  bool Restore(const State& state);
};

}  // namespace orv
