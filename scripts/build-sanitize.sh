#!/usr/bin/env bash
# Configures and builds everything but the benchmarks into build-asan/: Debug, compiled by clang
# with AddressSanitizer and UndefinedBehaviorSanitizer (the normal build uses gcc, so the suite
# is built by both compilers).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
cmake -S . -B build-asan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DORVANEL_SANITIZE=ON -DORVANEL_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
