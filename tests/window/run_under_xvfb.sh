#!/usr/bin/env bash
# Runs one window test of the game on a virtual display.
#   run_under_xvfb.sh GAME CHECKER SCRIPT|- [--check MODE PNG...] [--output REGEX] -- [GAME ARGS...]
# In SCRIPT, @OUT@ stands for the test's scratch folder; "-" runs without a script. Exits 77
# (skipped) without Xvfb.
set -uo pipefail
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (apt-get install xvfb xauth); the window tests need a display"
  exit 77
fi
game=$1 checker=$2 script=$3
shift 3
checks=()
while [[ $# -gt 0 && $1 != -- ]]; do checks+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
out=$(mktemp -d /tmp/orvanel-window.XXXXXX)
trap 'rm -rf "$out"' EXIT
scriptArgs=()
if [[ $script != - ]]; then
  sed "s#@OUT@#$out#g" "$script" > "$out/script.txt"
  scriptArgs=(--script "$out/script.txt")
fi
export SDL_AUDIODRIVER=dummy
xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$out/data" "${scriptArgs[@]}" "$@" | tee "$out/stdout.txt"
rc=${PIPESTATUS[0]}
if [[ $rc -ne 0 ]]; then
  echo "the game exited with $rc"
  exit 1
fi
i=0
while [[ $i -lt ${#checks[@]} ]]; do
  if [[ ${checks[$i]} == --output ]]; then
    grep -Eq "${checks[$((i + 1))]}" "$out/stdout.txt" || { echo "the game did not print: ${checks[$((i + 1))]}"; exit 1; }
    i=$((i + 2))
    continue
  fi
  [[ ${checks[$i]} == --check ]] || { echo "bad check list"; exit 1; }
  mode=${checks[$((i + 1))]}
  files=()
  i=$((i + 2))
  while [[ $i -lt ${#checks[@]} && ${checks[$i]} != --check ]]; do files+=("$out/${checks[$i]}"); i=$((i + 1)); done
  "$checker" "$mode" "${files[@]}" || { echo "check '$mode' failed"; exit 1; }
done
exit 0
