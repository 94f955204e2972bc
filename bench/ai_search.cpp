// One computer search on a full table: candidates, blockers, filter, rule-out and choice.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/ai/AIInput.h"
#include "game/ai/AIRuleFacts.h"
#include "game/core/Quaternion.h"
#include "game/core/Random.h"
#include "game/table/Ball.h"

namespace {
using namespace orv;

class RuleMatch : public IAIMatch {
 public:
  AIRuleFacts facts;
  CallbackList<Players> turnEnd;
  Players CurrentTurn() const override { return Players::PlayerTwo; }
  bool isValidBall(BallId ball) const override { return facts.IsLegalTarget(ball); }
  bool IsGameOver() const override { return false; }
  CallbackList<Players>& OnTurnEndAction() override { return turnEnd; }
};

struct Table {
  std::vector<Ball> balls = std::vector<Ball>(16);
  Transform pivot;
  RuleMatch match;
  SeededRandom random{1};

  // The fifteen balls in a triangle at the foot spot, the cue ball at the head end.
  void Rack() {
    const float r = DEFAULT_BALL_RADIUS, gap = 2.0f * r + 0.0005f;
    int id = 1;
    for (int row = 0; row < 5; ++row)
      for (int i = 0; i <= row; ++i) Put(id++, (static_cast<float>(i) - static_cast<float>(row) / 2.0f) * gap,
                                         0.56f + static_cast<float>(row) * gap * 0.8660254f);
    Put(0, 0.0f, -0.7f);
  }
  // Fifteen balls scattered without overlaps, as after a break.
  void Scatter(uint64_t seed) {
    SeededRandom rng(seed);
    for (int id = 0; id < 16; ++id) {
      for (;;) {
        const float x = rng.Range(-0.53f, 0.53f), z = rng.Range(-1.08f, 1.08f);
        bool clear = true;
        for (int k = 0; k < id; ++k) {
          const Vector3 d = balls[static_cast<size_t>(k)].Position() - Vector3{x, 0.7933f, z};
          clear = clear && d.SqrMagnitude() > 0.06f * 0.06f;
        }
        if (clear) {
          Put(id, x, z);
          break;
        }
      }
    }
  }
  void Put(int id, float x, float z) {
    Ball& b = balls[static_cast<size_t>(id)];
    b.id = ToBallId(id);
    b.ball.position = {x, 0.7933f, z};
    if (id == 0) pivot.position = b.ball.position;
  }
  AIInputDeps Deps() {
    AIInputDeps d;
    d.balls = &balls;
    d.cueParent = &pivot;
    d.passage = {Vector3{-0.54f, 0.7933f, 1.1f}, Vector3{-0.54f, 0.7933f, -1.1f}, Vector3{0.54f, 0.7933f, -1.1f},
                 Vector3{0.54f, 0.7933f, 1.1f},  Vector3{0.59f, 0.7933f, 0.0f},  Vector3{-0.59f, 0.7933f, 0.0f}};
    d.match = &match;
    d.random = &random;
    return d;
  }
};

void RunSearches(benchmark::State& state, Table& table) {
  AIInput ai(table.Deps());
  ai.skipWaits = true;
  for (auto _ : state) {
    // One search at level 0, as the first search of a turn; it hands its aim to the rotation.
    table.pivot.rotation = Quaternion::Identity();
    ai.level = 0;
    ai.ResetMaps();
    ai.predict = true;
    ai.Update();
    benchmark::DoNotOptimize(ai.shortestDistanceMap);
  }
}

void BM_AISearchRack(benchmark::State& state) {
  Table table;
  table.Rack();
  RunSearches(state, table);
}
BENCHMARK(BM_AISearchRack);

void BM_AISearchScattered(benchmark::State& state) {
  Table table;
  table.Scatter(static_cast<uint64_t>(state.range(0)));
  RunSearches(state, table);
}
BENCHMARK(BM_AISearchScattered)->Arg(1)->Arg(2)->Arg(3);

}  // namespace
