#!/usr/bin/env bash
# Installs what is needed, builds, and runs every test: the whole suite in the normal build
# (build/), then every test but the window ones in the sanitizer build (build-asan/).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
bash scripts/build-sanitize.sh
jobs=$(nproc 2>/dev/null || echo 2)
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

passed=0 failed=0 skipped=0
# Runs ctest on one build and adds its counts to the totals.
suite() {
  local name=$1
  shift
  echo "== $name"
  ctest "$@" --output-on-failure -j "$jobs" --timeout 600 2>&1 | tee "$logs/$name.txt" || true
  local line total fail skip
  line=$(grep -E '[0-9]+ tests failed out of [0-9]+' "$logs/$name.txt" | tail -1 || true)
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"${line:-0 tests failed out of 0}")
  fail=$(sed -E 's/.* ([0-9]+) tests failed out of.*/\1/' <<<"${line:-0 tests failed out of 0}")
  skip=$(grep -cE '^\s+[0-9]+ - .* \(Skipped\)$' "$logs/$name.txt" || true)
  # A suite that did not report (ctest itself failed) counts as one failure.
  [[ -n $line ]] || total=1 fail=1
  passed=$((passed + total - fail - skip)) failed=$((failed + fail)) skipped=$((skipped + skip))
}

suite normal --test-dir build

# Each report goes to a file as well as failing its process, so a report in a program that a test
# runs and whose exit code the test expects to be non-zero (bad input) is not lost.
mkdir "$logs/reports"
# Also caught: a local used after its function returned, globals read before their initialisation.
export ASAN_OPTIONS="detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
ASAN_OPTIONS+=":log_path=$logs/reports/asan:log_exe_name=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1:log_path=$logs/reports/ubsan:log_exe_name=1"
suite sanitizers --test-dir build-asan -LE window
reports=("$logs"/reports/*)
if [[ -e ${reports[0]} ]]; then
  for r in "${reports[@]}"; do
    echo "== sanitizer report ${r##*/}"
    cat "$r"
  done
  echo "sanitizers: ${#reports[@]} report(s) above; the run fails"
fi

# The tests' total; the run fails on a failed test or on any sanitizer report.
echo "total: $passed passed, $failed failed, $skipped skipped"
((failed == 0)) && [[ ! -e ${reports[0]} ]]
