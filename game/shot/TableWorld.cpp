/*
 * Runs one table's balls and stroke in step and copies their whole state out and back in.
 */
#include "game/shot/TableWorld.h"

#include "game/table/CollisionDetection.h"
#include "game/table/TableLayout.h"

namespace orv {

TableWorld::TableWorld(const TableLayout& layout, IMatchFlow& flow, std::function<CueValues()> cueValues,
                       Vector2* spinInput)
    : table(layout, &flow), cue(table, flow, std::move(cueValues), spinInput) {}

void TableWorld::FixedStep(const Input& input) {
  // The balls take the spin the stroke holds before its own step, so a change made by
  // cue.FixedStep reaches them one step later.
  StepTable(table, StepInput{input.cueBallInHand, cue.Stroke().spin});
  cue.FixedStep();
}

TableWorld::State TableWorld::Save() const { return {table.balls, table.pockets, table.restMemo, cue.Save()}; }

bool TableWorld::Restore(const State& state) {
  if (state.balls.size() != table.balls.size()) return false;
  table.balls = state.balls;
  // Copied balls still point at the table they were saved from.
  for (Ball& b : table.balls) b.ballManager = &table;
  table.pockets = state.pockets;
  table.restMemo = state.restMemo;
  cue.Restore(state.cue);
  return true;
}

}  // namespace orv
