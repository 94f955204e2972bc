// Computer-against-computer matches: the CPU time of one whole match, search, strokes, table
// steps and referee together.
#include <benchmark/benchmark.h>

#include "game/ai/AIMatchRunner.h"
#include "game/platform/Log.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/MemorySettingsStore.h"

namespace {

class SilentLog : public orv::ILog {
 public:
  void Info(std::string_view) override {}
  void Error(std::string_view) override {}
};

void BM_AIMatch(benchmark::State& state) {
  SilentLog log;
  orv::SetLog(&log);
  // The referee reads the player's vibration setting at every pot: an in-memory store answers.
  orv::MemorySettingsStore settings;
  orv::SetSettingsStore(&settings);
  orv::AIMatchRunner runner;
  uint64_t seed = 1;
  size_t shots = 0;
  for (auto _ : state) {
    const orv::AIMatchResult r = runner.Play(seed++);
    shots += r.shots.size();
    benchmark::DoNotOptimize(r.winner);
  }
  orv::SetLog(nullptr);
  orv::SetSettingsStore(nullptr);
  state.counters["matches/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["shots/match"] =
      benchmark::Counter(static_cast<double>(shots) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_AIMatch)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
