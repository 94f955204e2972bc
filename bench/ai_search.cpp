// One computer search on a full table: candidates, blockers, filter, rule-out and choice.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/ai/AIInput.h"
#include "game/ai/AIRuleFacts.h"
#include "game/core/Quaternion.h"
#include "game/core/Random.h"
#include "game/table/Ball.h"
#include "game/table/TableLayout.h"

namespace {
using namespace orv;

// Times AIInput's search over two kinds of table. Each benchmark fills one Table and hands it to
// RunSearches, which builds a single AIInput from Deps() and, before each Update, puts back the
// rotation, the level and the maps, so one search doesn't start from what the last one left.
// Deps() gives out the addresses of the table's own members, so the Table must stay in place and
// outlive the AIInput. RuleMatch stands in for the match: it is PlayerTwo's turn throughout and
// the game never ends.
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

  // The shipped rack, the cue ball on its break position.
  void Rack() {
    const TableLayout& layout = TableLayout::Default();
    for (int id = 0; id < 16; ++id) {
      const Vector3& p = layout.rack[static_cast<size_t>(id)];
      Put(id, p.x, p.z);
    }
  }
  // Fifteen balls scattered without overlaps, as after a break.
  void Scatter(uint64_t seed) {
    // A generator of its own makes the layout depend on the seed alone and leaves the search's
    // random member untouched.
    SeededRandom rng(seed);
    for (int id = 0; id < 16; ++id) {
      for (;;) {
        const float x = rng.Range(-0.53f, 0.53f), z = rng.Range(-1.08f, 1.08f);
        bool clear = true;
        for (int k = 0; k < id; ++k) {
          const Vector3 d = balls[static_cast<size_t>(k)].Position() - Vector3{x, TableLayout::Default().ballHeight, z};
          // Compares squares, which saves a square root: centres 0.05 apart give 0.0025, not above
          // 0.0036, so the spot is refused and the outer loop draws another.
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
    b.ball.position = {x, TableLayout::Default().ballHeight, z};
    // Ball 0 is the cue ball; the pivot has to sit on it, as Deps() passes it on as cueParent.
    if (id == 0) pivot.position = b.ball.position;
  }
  AIInputDeps Deps() {
    AIInputDeps d;
    d.balls = &balls;
    d.cueParent = &pivot;
    d.passage = TableLayout::Default().PocketTargets();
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
