// A full-power break of the full rack simulated to rest, and one ball's step among a full rack.
#include <benchmark/benchmark.h>

#include "game/table/BallManager.h"
#include "game/table/TableLayout.h"
#include "host/headless/ShotSet.h"

namespace orv {
namespace {

void BM_FullPowerBreakToRest(benchmark::State& state) {
  const ShotRequest brk = FullPowerBreak();
  long long steps = 0;
  for (auto _ : state) {
    const ShotResult r = RunShot(brk);
    steps = r.steps;
    benchmark::DoNotOptimize(r.snapshot.ballPositions.data());
  }
  state.counters["fixedSteps"] = static_cast<double>(steps);
}
BENCHMARK(BM_FullPowerBreakToRest)->Unit(benchmark::kMicrosecond);

// The cue ball rolling towards the rack: its step, with the prediction against the fifteen others.
void BM_BallStep(benchmark::State& state) {
  BallManager bm(TableLayout::Default());
  Ball& cue = bm.CueBall();
  cue.velocity = {0.05f, 0.0f, 2.5f};
  cue.OnHit();
  const Ball saved = cue;
  for (auto _ : state) {
    cue = saved;
    cue.FixedStep();
    benchmark::DoNotOptimize(cue.ball.position);
  }
}
BENCHMARK(BM_BallStep);

void BM_FixedShotSet(benchmark::State& state) {
  const std::vector<NamedShot> set = FixedShotSet();
  for (auto _ : state) {
    for (const NamedShot& s : set) benchmark::DoNotOptimize(RunShot(s.request).steps);
  }
  state.counters["shots"] = benchmark::Counter(static_cast<double>(set.size()), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_FixedShotSet)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace orv

namespace orv {
namespace {
void BM_OnHitFullRack(benchmark::State& state) {
  BallManager bm(TableLayout::Default());
  Ball& cue = bm.CueBall();
  cue.velocity = {0.05f, 0.0f, 2.5f};
  for (auto _ : state) {
    cue.OnHit();
    benchmark::DoNotOptimize(cue.hitAt);
  }
}
BENCHMARK(BM_OnHitFullRack);
}  // namespace
}  // namespace orv
