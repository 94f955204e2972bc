#!/usr/bin/env bash
# Runs one window test of the game on a virtual display.
#   run_under_xvfb.sh GAME CHECKER RESPONDER SCRIPT|- [--ping open|closed] [--check MODE PNG...]
#                     [--output REGEX] [--seeder SEEDER --setting TYPE KEY VALUE...]
#                     [--exit CODE] [--stderr REGEX] [--keep DIR]
#                     [--server SERVER [--server-arg ARG]... [--server-seeder SEEDER]] -- [GAME ARGS...]
# In SCRIPT, @OUT@ stands for the test's scratch folder (--keep copies its screenshots to DIR); "-" runs without a script. SEEDER
# (tests/window/seed_settings) writes each --setting into the game's settings.db before it
# starts. The game must exit with CODE (0 unless --exit says otherwise); --stderr checks what it
# wrote to standard error. RESPONDER
# (tests/window/ping_responder) serves the computer's connectivity check on loopback and writes
# its address into the game's config.json, so no test reaches the network: "open" (the default)
# answers it, "closed" refuses it. --server starts that orvanel-server on a free loopback port with
# its own data folder (and each --server-arg among its arguments), fills it with SEEDER when one is
# named (tests/window/seed_online: PORT DATA_DIR) and points the game's serverUrl at it, so the
# game starts online; without it no backend answers and the game starts offline.
# Exits 77 (skipped) without Xvfb.
set -uo pipefail
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (apt-get install xvfb xauth); the window tests need a display"
  exit 77
fi
game=$1 checker=$2 responder=$3 script=$4
shift 4
ping=open
checks=()
seeder=
settings=()
expectedExit=0
stderrRegex=
keep=
server=
serverArgs=()
serverSeeder=
while [[ $# -gt 0 && $1 != -- ]]; do
  if [[ $1 == --server-seeder && $# -ge 2 ]]; then
    serverSeeder=$2
    shift 2
    continue
  fi
  if [[ $1 == --server-arg && $# -ge 2 ]]; then
    serverArgs+=("$2")
    shift 2
    continue
  fi
  if [[ $1 == --seeder && $# -ge 2 ]]; then
    seeder=$2
    shift 2
    continue
  fi
  if [[ $1 == --setting && $# -ge 4 ]]; then
    settings+=("$2" "$3" "$4")
    shift 4
    continue
  fi
  if [[ $1 == --exit && $# -ge 2 ]]; then
    expectedExit=$2
    shift 2
    continue
  fi
  if [[ $1 == --server && $# -ge 2 ]]; then
    server=$2
    shift 2
    continue
  fi
  if [[ $1 == --keep && $# -ge 2 ]]; then
    keep=$2
    shift 2
    continue
  fi
  if [[ $1 == --stderr && $# -ge 2 ]]; then
    stderrRegex=$2
    shift 2
    continue
  fi
  if [[ $1 == --ping ]]; then
    [[ $# -ge 2 && ( $2 == open || $2 == closed ) ]] || { echo "--ping takes open or closed"; exit 1; }
    ping=$2
    shift 2
    continue
  fi
  checks+=("$1")
  shift
done
[[ $# -gt 0 ]] && shift
out=$(mktemp -d /tmp/orvanel-window.XXXXXX)
responderPid=
serverPid=
cleanup() {
  if [[ -n $serverPid ]]; then
    kill "$serverPid" 2>/dev/null
    wait "$serverPid" 2>/dev/null
  fi
  if [[ -n $responderPid ]]; then
    kill "$responderPid" 2>/dev/null
    wait "$responderPid" 2>/dev/null
  fi
  if [[ -n $keep ]]; then
    mkdir -p "$keep" && cp -f "$out"/*.png "$keep"/ 2>/dev/null
  fi
  rm -rf "$out"
}
trap cleanup EXIT

mkdir -p "$out/data"
"$responder" "$ping" "$out/data/config.json" >"$out/responder.txt" 2>&1 &
responderPid=$!
for _ in $(seq 200); do
  [[ -s $out/data/config.json ]] && break
  kill -0 "$responderPid" 2>/dev/null || break
  sleep 0.05
done
if [[ ! -s $out/data/config.json ]]; then
  echo "the ping responder did not start: $(cat "$out/responder.txt")"
  exit 1
fi
cat "$out/responder.txt"

if [[ -n $server ]]; then
  mkdir -p "$out/server"
  "$server" --listen 127.0.0.1:0 --data-dir "$out/server" --log-level warn "${serverArgs[@]}" >"$out/server.txt" 2>&1 &
  serverPid=$!
  url=
  for _ in $(seq 200); do
    url=$(grep -o -m1 'listening http://[0-9.:]*' "$out/server.txt" | head -1 | sed 's/^listening //')
    [[ -n $url ]] && break
    kill -0 "$serverPid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n $url ]] || { echo "orvanel-server did not start: $(cat "$out/server.txt")"; exit 1; }
  # The realtime service's line follows the backend's; online matches meet there.
  ws=
  for _ in $(seq 100); do
    ws=$(grep -o -m1 'realtime ws://[0-9.:]*' "$out/server.txt" | head -1 | sed 's/^realtime //')
    [[ -n $ws ]] && break
    sleep 0.05
  done
  sed -i "s#\"serverUrl\":\"[^\"]*\"#\"serverUrl\":\"$url\"${ws:+,\"realtimeUrl\":\"$ws\"}#" "$out/data/config.json"
  if [[ -n $serverSeeder ]]; then
    "$serverSeeder" "${url##*:}" "$out/server" || { echo "the server could not be seeded"; exit 1; }
  fi
  echo "orvanel-server at $url"
  grep -q "\"serverUrl\":\"$url\"" "$out/data/config.json" || { echo "config.json kept no serverUrl"; exit 1; }
fi

if [[ ${#settings[@]} -gt 0 ]]; then
  [[ -n $seeder ]] || { echo "--setting needs --seeder"; exit 1; }
  "$seeder" "$out/data/settings.db" "${settings[@]}" || { echo "the settings could not be written"; exit 1; }
fi

scriptArgs=()
if [[ $script != - ]]; then
  sed "s#@OUT@#$out#g" "$script" > "$out/script.txt"
  scriptArgs=(--script "$out/script.txt")
fi
export SDL_AUDIODRIVER=dummy
# The game's own exit code is written to a file: xvfb-run's exit code also reports its clean-up
# of the display's temporary folder, which can fail (exit 5) after a game that quit at once.
rm -f "$out/exit-code"
xvfb-run -a -s "-screen 0 2560x1440x24" sh -c '"$@"; echo $? > "$0"' "$out/exit-code" \
  "$game" --data-dir "$out/data" "${scriptArgs[@]}" "$@" 2>"$out/stderr.txt" | tee "$out/stdout.txt"
xvfbRc=${PIPESTATUS[0]}
if [[ ! -s $out/exit-code ]]; then
  cat "$out/stderr.txt" >&2
  echo "the game did not run under xvfb-run (exit $xvfbRc)"
  exit 1
fi
rc=$(<"$out/exit-code")
cat "$out/stderr.txt" >&2
if [[ $rc -ne $expectedExit ]]; then
  echo "the game exited with $rc, not $expectedExit"
  exit 1
fi
if [[ -n $stderrRegex ]] && ! grep -Eq "$stderrRegex" "$out/stderr.txt"; then
  echo "the game did not write to standard error: $stderrRegex"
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
