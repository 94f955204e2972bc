// Runs the fixed shot set and its replays, printing one digest per snapshot and a final digest of
// them all. Built twice, at -O0 and at -O2; the two outputs must be identical.
#include <cinttypes>
#include <cstdio>

#include "host/headless/ShotSet.h"

int main() {
  using namespace orv;
  uint64_t all = 1469598103934665603ULL;
  auto fold = [&all](uint64_t d) {
    for (int i = 0; i < 8; ++i) {
      all ^= (d >> (8 * i)) & 0xffu;
      all *= 1099511628211ULL;
    }
  };
  for (const NamedShot& s : FixedShotSet()) {
    const ShotResult shot = RunShot(s.request);
    ReplayRequest replay;
    replay.table = s.request.table;
    replay.stroke = shot.stroke;
    const ShotResult again = RunReplay(replay);
    const uint64_t a = DigestOf(shot.snapshot), b = DigestOf(again.snapshot);
    fold(a);
    fold(b);
    fold(static_cast<uint64_t>(shot.steps));
    std::printf("%-22s steps %6lld shot %016" PRIx64 " replay %016" PRIx64 "\n", s.name.c_str(), shot.steps, a, b);
  }
  std::printf("digest %016" PRIx64 "\n", all);
  return 0;
}
