#!/usr/bin/env bash
# Runs every benchmark once (three repetitions, medians) and the tools' own speed figures.
# Build first (scripts/build.sh). The window's frame figure needs Xvfb.
set -uo pipefail
cd "$(dirname "$0")/../build"
for b in bench/bench_*; do
  echo "== ${b#bench/}"
  "$b" --benchmark_min_time=0.3 --benchmark_repetitions=3 --benchmark_report_aggregates_only=true 2>/dev/null |
    grep _median
done
echo "== orvanel-sim bench shots"
apps/orvanel-sim bench shots --json
echo "== orvanel-sim match"
apps/orvanel-sim match --seed 5000 --count 200 --json
if command -v xvfb-run >/dev/null 2>&1 && [[ -x apps/orvanel ]]; then
  echo "== frames"
  data=$(mktemp -d)
  SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" apps/orvanel --data-dir "$data" \
    --pass-and-play A B --bench-frames 1000 2>/dev/null | tail -2
  rm -rf "$data"
fi
