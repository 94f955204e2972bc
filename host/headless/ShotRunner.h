#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "game/shot/TableWorld.h"
#include "host/headless/MatchRecorder.h"

namespace orv {

// A ball put on the table before a shot.
struct PlacedBall {
  int id = 0;
  float x = 0.0f, z = 0.0f;
};

// The table before a shot: the rack (no list) or only the listed balls; the break flag.
struct TableSetup {
  std::optional<std::vector<PlacedBall>> balls;
  bool isBreak = false;
};

// One stroke to strike on a headless table.
struct ShotRequest {
  TableSetup table;
  Vector3 aim{0.0f, 0.0f, 1.0f};  // normalised by the runner
  float power = 0.0f;              // 0..1
  Vector2 spin{};
  CueValues cue{};
  std::vector<int> trace;          // ball ids whose state is kept after every fixed step
  long long maxSteps = 200000;
};

// One stroke record to replay as the receiving device does.
struct ReplayRequest {
  TableSetup table;
  CueHitInfo stroke;
  std::vector<int> trace;
  long long maxSteps = 200000;
};

// A traced ball's state at the end of one fixed step.
struct TraceEntry {
  long long step = 0;
  Vector3 pos, vel, spin;
};

// What a shot left on the table.
struct ShotResult {
  long long steps = 0;
  long long ballSteps = 0;  // ball steps run (visible balls, summed over the fixed steps)
  bool ended = false;       // the shot ended before maxSteps
  GameState snapshot;
  std::vector<Ball> balls;
  std::vector<std::pair<BallId, PocketId>> pockets;
  CueHitInfo stroke;
  std::map<int, std::vector<TraceEntry>> trace;
};

// A table with a recorder in the match controller's place, stepped as the host loop does. Its step
// and its replay read and write nothing outside it (a stroke also leaves the device's last stroke
// record in CueHitInfoManager).
class HeadlessTable {
 public:
  explicit HeadlessTable(const TableSetup& setup, CueValues cue = {});
  MatchRecorder rec;
  CueValues cueValues;
  TableWorld world;
  BallManager& bm;
  CueController& cue;
  // One fixed step of the host loop (no cue ball in hand); the sounds are dropped.
  void Tick();
};

// Strikes and steps until the shot has ended (or maxSteps).
ShotResult RunShot(const ShotRequest& request);
// Replays a stroke record (Simulate) and steps until the replay has ended (or maxSteps).
ShotResult RunReplay(const ReplayRequest& request);

// 64-bit FNV-1a digest of a snapshot's bytes: ids, position and rotation bits, lists, flags.
uint64_t DigestOf(const GameState& state);

}  // namespace orv
