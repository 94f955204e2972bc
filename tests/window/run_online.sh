#!/usr/bin/env bash
# Runs the game online on a virtual display against its own orvanel-server on loopback:
#   run_online.sh GAME SERVER SEEDER SCRIPT KEEPDIR -- [GAME ARGS...]
# The server gets a free port P for its backend, P+1 for realtime and P+2 for chat (where the game
# looks for the chat beside the backend); its data folder and the game's are fresh. The script
# (@OUT@ is the scratch folder, whose screenshots are copied to KEEPDIR) must end the game with
# exit 0. Exits 77 (skipped) without Xvfb.
set -uo pipefail
if ! command -v xvfb-run >/dev/null 2>&1 || ! command -v Xvfb >/dev/null 2>&1; then
  echo "SKIPPED: Xvfb is not installed (apt-get install xvfb xauth); the window tests need a display"
  exit 77
fi
game=$1 server=$2 seeder=$3 script=$4 keep=$5
shift 5
[[ $# -gt 0 && $1 == -- ]] && shift
out=$(mktemp -d /tmp/orvanel-online.XXXXXX)
serverPid=
cleanup() {
  if [[ -n $serverPid ]]; then
    kill "$serverPid" 2>/dev/null
    wait "$serverPid" 2>/dev/null
  fi
  mkdir -p "$keep" && cp -f "$out"/*.png "$keep"/ 2>/dev/null
  rm -rf "$out"
}
trap cleanup EXIT
mkdir -p "$out/data" "$out/server"

# Three ports in a row that nothing holds: the server says so by coming up.
up=
for _ in $(seq 20); do
  port=$((20000 + RANDOM % 30000))
  : >"$out/server.txt"
  "$server" --listen "127.0.0.1:$port" --realtime-listen "127.0.0.1:$((port + 1))" --chat-listen "127.0.0.1:$((port + 2))" \
    --data-dir "$out/server" --log-level warn >"$out/server.txt" 2>&1 &
  serverPid=$!
  for _ in $(seq 100); do
    grep -q "^chat ws://" "$out/server.txt" && { up=1; break; }
    kill -0 "$serverPid" 2>/dev/null || break
    sleep 0.05
  done
  [[ -n $up ]] && break
  kill "$serverPid" 2>/dev/null
  wait "$serverPid" 2>/dev/null
  serverPid=
done
if [[ -z $up ]]; then
  echo "orvanel-server did not come up: $(cat "$out/server.txt")"
  exit 1
fi
cat "$out/server.txt"
printf '{"serverUrl": "http://127.0.0.1:%d", "pingUrl": "http://127.0.0.1:%d/health"}\n' "$port" "$port" >"$out/data/config.json"
"$seeder" "$out/data/settings.db" int com.vantorel.tutorialComplete 1 || { echo "the settings could not be written"; exit 1; }
sed "s#@OUT@#$out#g" "$script" >"$out/script.txt"
export SDL_AUDIODRIVER=dummy
rm -f "$out/exit-code"
xvfb-run -a -s "-screen 0 2560x1440x24" sh -c '"$@"; echo $? > "$0"' "$out/exit-code" \
  "$game" --data-dir "$out/data" --script "$out/script.txt" "$@" 2>"$out/stderr.txt" | tee "$out/stdout.txt"
if [[ ! -s $out/exit-code ]]; then
  cat "$out/stderr.txt" >&2
  echo "the game did not run under xvfb-run"
  exit 1
fi
rc=$(<"$out/exit-code")
cat "$out/stderr.txt" >&2
if [[ $rc -ne 0 ]]; then
  echo "the game exited with $rc"
  exit 1
fi
grep -q "Chat: connected as " "$out/stderr.txt" || { echo "the game's chat did not connect"; exit 1; }
