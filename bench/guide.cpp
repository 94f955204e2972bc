// The aim guide per frame on a full rack: the target is under 2 microseconds.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/core/Quaternion.h"
#include "game/shot/AimGuide.h"
#include "game/shot/RayManager.h"
#include "game/table/BallManager.h"
#include "game/table/TableLayout.h"

namespace {

using namespace orv;

// The shipped rack with the cue ball at its break position.
std::vector<BallSetup> FullRack() { return TableLayout::Default().BallSetups(); }

struct Context : IAimGuideContext {
  bool ShotRunning() const override { return false; }
  float AimValue() const override { return 0.4f; }
  AimGuideRules Rules() const override {
    AimGuideRules r;
    r.player = Players::PlayerOne;
    r.groups = {BallType::Solid, BallType::Stripe};
    return r;
  }
};

// The computation alone, the aim sweeping across the rack.
void BM_AimGuideFullRack(benchmark::State& state) {
  BallManager table(FullRack());
  const Vector3 c = table.CueBall().Position();
  Context ctx;
  const AimGuideRules rules = ctx.Rules();
  float yaw = -20.0f;
  for (auto _ : state) {
    yaw = yaw > 20.0f ? -20.0f : yaw + 0.37f;
    benchmark::DoNotOptimize(ComputeAimGuide(table.balls, c, DirectionOfYaw(yaw), 0.4f, rules));
  }
}
BENCHMARK(BM_AimGuideFullRack);

// One frame of the guide while the player turns the cue: every frame recomputes.
void BM_RayManagerFrameTurning(benchmark::State& state) {
  BallManager table(FullRack());
  Context ctx;
  Transform cueParent;
  cueParent.position = table.CueBall().Position();
  RayManager guide(table, cueParent, ctx);
  float yaw = 340.0f;
  for (auto _ : state) {
    yaw = yaw > 380.0f ? 340.0f : yaw + 0.37f;
    cueParent.rotation = Quaternion::FromYaw(yaw);
    guide.Update();
    benchmark::DoNotOptimize(guide.axis2normalized);
  }
}
BENCHMARK(BM_RayManagerFrameTurning);

// One frame with the cue still: nothing is recomputed.
void BM_RayManagerFrameStill(benchmark::State& state) {
  BallManager table(FullRack());
  Context ctx;
  Transform cueParent;
  cueParent.position = table.CueBall().Position();
  RayManager guide(table, cueParent, ctx);
  for (auto _ : state) {
    guide.Update();
    benchmark::DoNotOptimize(guide.axis2normalized);
  }
}
BENCHMARK(BM_RayManagerFrameStill);

}  // namespace
