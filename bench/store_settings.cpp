// Settings store speed: reads come from the cache, a Save commits one synced transaction.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "game/account/PersistentConstants.h"
#include "game/account/PersistentManager.h"
#include "host/store/SqliteSettingsStore.h"

namespace orv {
namespace {

// Gives each benchmark its own database in a fresh temporary directory and makes it the global
// settings store for as long as the object lives.
struct BenchStore {
  BenchStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "orvanel-bench-XXXXXX").string();
    // mkdtemp overwrites the six trailing X characters in place, so it needs the string's own
    // writable buffer, and tmpl holds the real path afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
    dir = tmpl;
    store = std::make_unique<SqliteSettingsStore>(dir / "settings.db");
    SetSettingsStore(store.get());
    for (int i = 0; i < 60; ++i) PersistentManager::SetInt("key" + std::to_string(i), i);  // a settled install
    // Commits the sixty keys during setup, so their cost stays out of the timed loops.
    PersistentManager::Save();
  }
  ~BenchStore() {
    // The order matters: the global pointer is cleared before the store it points to is destroyed,
    // and the store is gone before its directory is deleted.
    SetSettingsStore(nullptr);
    store.reset();
    std::filesystem::remove_all(dir);
  }
  std::filesystem::path dir;
  std::unique_ptr<SqliteSettingsStore> store;
};

void BM_SettingsRead(benchmark::State& state) {
  BenchStore b;
  PersistentManager::SetFloat(PersistentConstants::SFXVolume, 0.7f);
  for (auto _ : state) benchmark::DoNotOptimize(PersistentManager::GetFloat(PersistentConstants::SFXVolume, 1.0f));
}
BENCHMARK(BM_SettingsRead);

void BM_SettingsWrite(benchmark::State& state) {
  BenchStore b;
  int32_t v = 0;
  // The value grows at each pass, so no write repeats the stored one. There is no Save in the
  // loop, which sets this apart from the benchmark below.
  for (auto _ : state) PersistentManager::SetInt(PersistentConstants::CurrentXP, ++v);
}
BENCHMARK(BM_SettingsWrite);

void BM_SettingsWriteAndSave(benchmark::State& state) {
  BenchStore b;
  int32_t v = 0;
  for (auto _ : state) {
    PersistentManager::SetInt(PersistentConstants::CurrentXP, ++v);
    PersistentManager::Save();
  }
}
BENCHMARK(BM_SettingsWriteAndSave)->Unit(benchmark::kMicrosecond);

void BM_IncrementByCount(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) PersistentManager::IncrementByCount(PersistentConstants::TotalGames, 1);
}
BENCHMARK(BM_IncrementByCount)->Unit(benchmark::kMicrosecond);

void BM_SettingsOpen(benchmark::State& state) {
  BenchStore b;
  for (auto _ : state) {
    // A second store opens the file while the fixture's own is still open. It is destroyed at the
    // end of each pass, so closing is timed as well as opening.
    SqliteSettingsStore s(b.dir / "settings.db");
    benchmark::DoNotOptimize(s.GetInt("key1"));
  }
}
BENCHMARK(BM_SettingsOpen)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace orv
