#!/usr/bin/env bash
# Two games on one virtual display, each with its own data folder, meet through a real
# orvanel-server started here and play a few shots of an online match.
#   online_pair.sh GAME SERVER SEEDER SCRIPT_A SCRIPT_B MIN_TURNS [--keep DIR] -- [ARGS_A...] -- [ARGS_B...]
# Each game runs its script (@OUT@ is its scratch folder) with --autoplay, so the computer's search
# plays its seat; with autoplay every online turn begin is printed ("online turn N ... table DIGEST"):
# each game must have printed at least MIN_TURNS of them, and both the same digest at each turn
# that both saw begin. --keep DIR keeps the screenshots (a_*.png, b_*.png) and each game's standard error.
# Exits 77 (skipped) without Xvfb.
set -uo pipefail
if ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (apt-get install xvfb xauth); the window tests need a display"
  exit 77
fi
game=$1 server=$2 seeder=$3 scriptA=$4 scriptB=$5 minTurns=$6
shift 6
keep=
if [[ ${1:-} == --keep ]]; then
  keep=$2
  shift 2
fi
[[ ${1:-} == -- ]] && shift
argsA=()
while [[ $# -gt 0 && $1 != -- ]]; do argsA+=("$1"); shift; done
[[ $# -gt 0 ]] && shift
argsB=("$@")

out=$(mktemp -d /tmp/orvanel-online-pair.XXXXXX)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null; done
  if [[ -n $keep ]]; then
    mkdir -p "$keep" && cp -f "$out"/*.png "$keep"/ 2>/dev/null
    for seat in a b; do cp -f "$out/$seat/stderr.txt" "$keep/${seat}_stderr.txt" 2>/dev/null; done
  fi
  rm -rf "$out"
}
trap cleanup EXIT

# The server on a free port with its own data folder; its first lines name its addresses.
mkdir -p "$out/server"
"$server" --listen 127.0.0.1:0 --data-dir "$out/server" >"$out/server.txt" 2>"$out/server-err.txt" &
pids+=($!)
http= ws=
for _ in $(seq 200); do
  http=$(sed -n 's/^listening \(http:\/\/[^ ]*\)$/\1/p' "$out/server.txt")
  ws=$(sed -n 's/^realtime \(ws:\/\/[^ ]*\)$/\1/p' "$out/server.txt")
  [[ -n $http && -n $ws ]] && break
  sleep 0.05
done
if [[ -z $http || -z $ws ]]; then
  echo "orvanel-server did not start: $(cat "$out/server.txt" "$out/server-err.txt")"
  exit 1
fi
echo "server $http, realtime $ws"

# One display for both windows.
exec 3>"$out/display"
Xvfb -displayfd 3 -screen 0 2560x1440x24 -nolisten tcp >"$out/xvfb.txt" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [[ -s $out/display ]] && break; sleep 0.05; done
[[ -s $out/display ]] || { echo "Xvfb did not start: $(cat "$out/xvfb.txt")"; exit 1; }
export DISPLAY=":$(head -n1 "$out/display")"
export SDL_AUDIODRIVER=dummy

gamePids=()
for seat in a b; do
  d="$out/$seat"
  mkdir -p "$d"
  # Past the agreement and straight into a guest login of its own (the device id is per folder).
  # No test reaches the network: the computer's connectivity check points at a closed port.
  printf '{"serverUrl": "%s", "realtimeUrl": "%s", "pingUrl": "http://127.0.0.1:9/"}\n' "$http" "$ws" >"$d/config.json"
  "$seeder" "$d/settings.db" int com.vantorel.tutorialComplete 1 int com.vantorel.isplayingfirsttime 1 int com.vantorel.play_as_guest 1 || { echo "the settings could not be written"; exit 1; }
  script=$scriptA
  args=("${argsA[@]}")
  if [[ $seat == b ]]; then
    script=$scriptB
    args=("${argsB[@]}")
  fi
  sed "s#@OUT@#$out#g; s#@SEAT@#$seat#g" "$script" >"$d/script.txt"
  "$game" --data-dir "$d" --script "$d/script.txt" --autoplay "${args[@]}" >"$d/stdout.txt" 2>"$d/stderr.txt" &
  gamePids+=($!)
  pids+=($!)
done

rc=0
i=0
for seat in a b; do
  wait "${gamePids[$i]}"
  code=$?
  i=$((i + 1))
  d="$out/$seat"
  echo "---- game $seat exited with $code"
  cat "$d/stdout.txt"
  grep -v "^$" "$d/stderr.txt" | tail -n 40
  if [[ $code -ne 0 ]]; then
    echo "game $seat exited with $code"
    rc=1
  fi
  turns=$(grep -c "online turn [0-9]* begins" "$d/stdout.txt")
  if [[ $turns -lt $minTurns ]]; then
    echo "game $seat saw $turns online turns, not at least $minTurns"
    rc=1
  fi
done
# The same table on both devices at every turn begin both saw.
digests() { sed -n 's/^orvanel: online turn \([0-9]*\) begins .*table \([0-9a-f]*\)$/\1 \2/p' "$1"; }
common=$(join <(digests "$out/a/stdout.txt" | sort -k1,1) <(digests "$out/b/stdout.txt" | sort -k1,1))
if [[ -z $common ]]; then
  echo "the games saw no turn begin in common"
  rc=1
fi
while read -r turn da db; do
  [[ -z $turn ]] && continue
  if [[ $da != "$db" ]]; then
    echo "turn $turn began with different tables: $da and $db"
    rc=1
  fi
done <<<"$common"
[[ $rc -eq 0 ]] && echo "both games held the same table at $(wc -l <<<"$common") turn begins"
exit $rc
