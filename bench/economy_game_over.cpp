// Cost of settling one finished match: counters, achievements, XP and the backend records.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "game/platform/Files.h"
#include "game/core/Enums.h"
#include "game/economy/AchievementManager.h"
#include "game/economy/DataCheck.h"
#include "game/economy/PlayerStatsManager.h"
#include "game/economy/RoomData.h"
#include "game/platform/Backend.h"
#include "game/platform/SettingsStore.h"
#include "host/headless/MemorySettingsStore.h"
#include "host/headless/OfflineBackend.h"
#include "host/store/SqliteSettingsStore.h"

namespace {
using namespace orv;

// Times PlayerStatsManager::OnGameOver for one finished match, once with settings in memory and
// once in SQLite. SettleMatches installs the store and an offline backend as globals, runs the
// loop, then takes both away again. Tables loads the shipped data into the singletons; it is
// static inside SettleMatches, so the loading happens on the first call only and both benchmarks
// share it.
struct Tables {
  Tables() {
    PlayerStatsManager::Instance().Build(*XPDataFactory::Create(ReadShippedTable("XPData.json")));
    AchievementManager::Instance().Init(ReadShippedTable("AchievementsData.json"));
    rooms = RoomManagerFactory::Create(ReadShippedTable("RoomData.json"));
    room = *rooms->GetOnlineRoomDetails(2);
    match.players[0] = {7, 7, 0, BallType::Solid, {BallId::Ball1, BallId::Ball2, BallId::Ball8}, true};
    match.players[1] = {3, 0, 3, BallType::Stripe, {BallId::Ball9}, false};
    match.spinCount = 2;
  }
  std::shared_ptr<RoomData> rooms;
  Room room;
  MatchOutcome match;
};

void SettleMatches(benchmark::State& state, ISettingsStore& store) {
  static Tables tables;
  headless::OfflineBackend backend;
  SetSettingsStore(&store);
  SetBackend(&backend);
  auto& stats = PlayerStatsManager::Instance();
  // Picks the winner by parity: n = 0 goes to PlayerTwo, n = 1 to PlayerOne, and so on in turn.
  int64_t n = 0;
  for (auto _ : state) {
    // Alternate wins and losses so both branches are measured.
    stats.OnGameOver((n++ % 2) ? Players::PlayerOne : Players::PlayerTwo, tables.room, 7, tables.match);
    // The backend keeps a record of its writes; dropping them now and then bounds memory over a
    // long run.
    if (backend.statisticsWrites.size() > 4096) backend.ClearRecords();
  }
  state.SetItemsProcessed(state.iterations());
  // The global holds the address of a local, so it is cleared before that local goes out of scope.
  SetBackend(nullptr);
  SetSettingsStore(nullptr);
}

void BM_GameOverInMemoryStore(benchmark::State& state) {
  MemorySettingsStore store;
  SettleMatches(state, store);
}
BENCHMARK(BM_GameOverInMemoryStore);

// The real store flushes to disk on every counter increment.
void BM_GameOverSqliteStore(benchmark::State& state) {
  const auto dir = std::filesystem::temp_directory_path() / "orvanel_bench_economy";
  // Files left by an interrupted run would otherwise carry their counters into this one.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  {
    // The inner scope destroys the store before its directory is removed.
    SqliteSettingsStore store(dir / "settings.db");
    SettleMatches(state, store);
  }
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_GameOverSqliteStore)->Unit(benchmark::kMillisecond);

}  // namespace
