// The display logic's share of a frame: both panels, the spin selector and the due sequences of a
// pass-and-play match in progress, and the scheduler under a load of pending sequences.
#include <benchmark/benchmark.h>

#include "game/core/Scheduler.h"
#include "game/match/GameManager.h"
#include "game/screens/GameManagerDisplay.h"
#include "game/screens/HUDScreenController.h"
#include "game/screens/NotificationQueue.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/ManualClock.h"
#include "host/headless/MemorySettingsStore.h"

namespace {

// One pass-and-play frame without a window. Setup order matters: the settings store is installed
// before the match controller is created, and the wiring is built before Init and OnTurnStart so
// the HUD is attached when those calls run.
void BM_HudFrame(benchmark::State& state) {
  orv::MemorySettingsStore store;
  orv::SetSettingsStore(&store);
  orv::GameManager::ResetInstance();
  orv::GameManager& gm = *orv::GameManager::Instance();
  orv::ManualClock clock;
  orv::Scheduler scheduler(clock);
  orv::NotificationQueue banners(scheduler);
  orv::GameManagerDisplay view(gm);
  orv::HUDScreenController hud(scheduler, view, banners);
  orv::MatchDisplayWiring wiring(gm, hud);
  gm.GameMode = orv::GameModes::PassAndPlay;
  gm.Init();
  gm.SetNames("Ann", "Bob");
  hud.Init();
  gm.OnTurnStart(orv::Players::PlayerOne);
  hud.Panel(orv::Players::PlayerOne).ReadjustAndSetData(orv::BallType::Solid, {});
  hud.Panel(orv::Players::PlayerOne).SetBallData(orv::BallType::Solid, {orv::BallId::Ball2}, {orv::BallId::Ball2});
  for (auto _ : state) {
    // Time is simulated: each pass moves the clock and the match's own elapsed time by the same
    // sixtieth of a second, however long the pass really takes.
    clock.Tick(1.0f / 60.0f);
    gm.SetTimeElapsedIncremental(1.0f / 60.0f);
    scheduler.Update();
    hud.Update(nullptr);
    benchmark::DoNotOptimize(hud.Panel(orv::Players::PlayerOne).View().timerFill);
  }
  orv::GameManager::ResetInstance();
  // The store is a local of this function, so the global pointer to it is cleared before it goes
  // out of scope.
  orv::SetSettingsStore(nullptr);
}
BENCHMARK(BM_HudFrame);

void BM_SchedulerUpdate(benchmark::State& state) {
  orv::ManualClock clock;
  orv::Scheduler scheduler(clock);
  float sink = 0.0f;
  for (int i = 0; i < state.range(0); ++i) {
    // A length of 1e9 against ticks of 1/60 would take about 6e10 updates to finish, so the number
    // of pending tweens stays the same for the whole run.
    scheduler.Tween(1e9, [&sink](float t) { sink += t; });
  }
  for (auto _ : state) {
    clock.Tick(1.0f / 60.0f);
    scheduler.Update();
  }
  benchmark::DoNotOptimize(sink);
}
// Two loads, 8 and 64 tweens, show how the cost of an update grows with the number pending.
BENCHMARK(BM_SchedulerUpdate)->Arg(8)->Arg(64);

}  // namespace
