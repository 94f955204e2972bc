// The referee's cost per shot: the verdict alone, and a whole shot through the match controller.
#include <benchmark/benchmark.h>

#include <vector>

#include "game/match/GameManager.h"
#include "game/match/RuleManager.h"
#include "game/table/BallManager.h"
#include "host/headless/MemorySettingsStore.h"

namespace orv {
namespace {

TurnInfo TypicalShot() {
  TurnInfo t;
  for (int b : {3, 5, 11, 3}) t.AddMovedBalls(ToBallId(b));
  for (int b : {0, 3, 5, 0, 11, 3}) t.AddRailHitBalls(ToBallId(b));
  t.AddBallContactPair({BallId::CueBall, BallId::Ball3});
  t.AddBallContactPair({BallId::Ball3, BallId::Ball5});
  t.AddBallContactPair({BallId::Ball5, BallId::Ball11});
  t.AddPocketedBalls(BallId::Ball3);
  t.AddPocketedBalls(BallId::Ball11);
  return t;
}

void BM_CheckRule(benchmark::State& state) {
  const TurnInfo shot = TypicalShot();
  for (auto _ : state) {
    benchmark::DoNotOptimize(RuleManager::CheckRule(shot, false, BallType::Solid, false, false));
  }
}
BENCHMARK(BM_CheckRule);

// Reports of one shot and its judgement, as the table and the stroke component make them.
void BM_JudgedShot(benchmark::State& state) {
  MemorySettingsStore settings;
  SetSettingsStore(&settings);
  GameManager::ResetInstance();
  GameManager& gm = *GameManager::Instance();
  gm.GameMode = GameModes::PassAndPlay;
  std::vector<BallSetup> setups(BALL_COUNT);
  BallManager table(setups, &gm);
  gm.Init();
  gm.OnTurnStart(Players::PlayerOne);
  gm.isBreak = false;
  for (auto _ : state) {
    gm.OnBallMoved(BallId::Ball3);
    gm.OnBallToBallContact(BallId::CueBall, BallId::Ball3);
    gm.OnBallHitRail(BallId::Ball3);
    gm.OnBallHitRail(BallId::CueBall);
    gm.OnBallMoved(BallId::Ball5);
    gm.OnBallToBallContact(BallId::Ball3, BallId::Ball5);
    benchmark::DoNotOptimize(gm.OnTurnEnd(gm.CurrentTurn(), false));
  }
  GameManager::ResetInstance();
  SetSettingsStore(nullptr);
}
BENCHMARK(BM_JudgedShot);

}  // namespace
}  // namespace orv
