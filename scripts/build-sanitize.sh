#!/usr/bin/env bash
# Configures and builds everything but the benchmarks into build-asan/: Debug, compiled by clang
# with AddressSanitizer and UndefinedBehaviorSanitizer (the normal build uses gcc, so the suite
# is built by both compilers).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc 2>/dev/null || echo 2)
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DORVANEL_SANITIZE=ON \
  -DORVANEL_BUILD_BENCH=OFF
cmake --build build-asan -j "$jobs"
