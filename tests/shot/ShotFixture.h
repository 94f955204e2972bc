/*
 * Builds a full table for stroke tests and records what the stroke code reports, with no real
 * network or screen behind it. ShotTable connects the two fakes to the cue controller. A test
 * strikes, steps the world, and then reads the stored records, counters and flags.
 */
#pragma once
#include <vector>

#include "game/shot/CurrentCueValues.h"
#include "game/shot/TableWorld.h"
#include "game/table/TableSnapshot.h"
#include "tests/support/TableFixture.h"

namespace orv::test {

struct FakeNetwork : IShotNetwork {
  std::vector<CueHitInfo> cueHits;
  std::vector<GameState> simulationComplete, denials;
  int proceeds = 0, acks = 0;
  void OnCueHit(const CueHitInfo& info) override { cueHits.push_back(info); }
  void OnSimulationComplete(const GameState& s) override { simulationComplete.push_back(s); }
  void OnVARProceed() override { ++proceeds; }
  void OnVARDenial(const GameState& s) override { denials.push_back(s); }
  void OnVARAck() override { ++acks; }
};

struct FakeView : IShotView {
  bool stick = true, guide = true;
  int recomputes = 0;
  void SetStickVisible(bool v) override { stick = v; }
  void SetGuideVisible(bool v) override { guide = v; }
  void ForceGuideRecompute() override { ++recomputes; }
};

// A table with its stroke component, with its own spin input.
struct ShotTable {
  MatchRecorder rec;
  CueValues cueValues = CurrentCueValues();
  // The lambda reads cueValues when it is called, so a test may change them after construction. It
  // captures this, so a copied ShotTable would still read the original's values. rec and cueValues
  // are declared first because members are built in that order.
  TableWorld world{TableLayout::Default(), rec, [this] { return cueValues; }};
  BallManager& bm = world.table;
  CueController& cue = world.cue;
  FakeNetwork net;
  FakeView view;

  ShotTable() {
    cue.SetNetwork(&net);
    cue.SetView(&view);
  }
  float Y() const { return TableLayout::Default().ballHeight; }
  Ball& operator[](int id) { return bm.balls[static_cast<size_t>(id)]; }
  void Only(std::initializer_list<std::pair<int, Vector2>> placed) { PutOnly(bm, placed); }
  void Put(int id, float x, float z) { PutBall(bm, id, x, z); }
  // One fixed step of the host loop.
  void Tick() { world.FixedStep(); }
  // Strikes along (dx, dz) and runs until the shot has ended; returns the steps.
  int Shoot(Vector3 aim, float power, Vector2 spin = {}, int maxSteps = 60000) {
    cue.SpinInput() = spin;
    cue.SetAimDirection(aim);
    cue.OnShotRelease(power);
    return RunShot(maxSteps);
  }
  // Returns 0 if no shot is running. A result equal to maxSteps can mean that the shot has not
  // ended.
  int RunShot(int maxSteps = 60000) {
    int n = 0;
    while (cue.resetDue && n < maxSteps) {
      Tick();
      ++n;
    }
    return n;
  }
};

}  // namespace orv::test
