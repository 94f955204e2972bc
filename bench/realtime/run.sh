#!/usr/bin/env bash
# Realtime load on loopback: P pairs of clients in two-seat rooms, seat A sends a 40-byte
# event, seat B answers it. An open-loop run (R events a second per pair) gives the round-trip
# p50/p99, memory per held connection and the join rate; a closed-loop run (each answer
# triggers the next event) gives round trips per second per server core. Each run starts its
# own orvanel-server realtime and stops it; the whole harness is bounded by --seconds.
#
#   bench/realtime/run.sh --pairs 1000 --rate 10 --seconds 10 --json
#
# A voice run has every seat of V pairs talk (a 40-byte frame every 20 ms) and reports the
# server CPU per relayed frame and the talking pairs one server core carries.
#
# --nodes N (N > 1) runs N nodes of a cluster over a Redis started for the run instead: each
# pair's second seat asks another node than the first, which sends it on (Redirect) to the
# room's node, so the join rate includes the redirect (SAME_NODE=1: both seats ask the room's
# node, no redirect, to see what one costs); serverCores counts the first node only.
#
# The same workload runs against a two-seat forwarding room on @colyseus/core (installed from npm
# by the harness; COLYSEUS=0 leaves it out) and both are printed side by side.
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs=100 rate=10 seconds=5 closedPairs="" voicePairs="" json=0 nodes=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --closed-pairs) closedPairs=$2; shift 2 ;;  # pairs of the closed-loop run (default: min(P, 64))
    --voice-pairs) voicePairs=$2; shift 2 ;;    # talking pairs of the voice run (default: P; 0 skips it)
    --json) json=1; shift ;;
    --nodes) nodes=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
closedPairs=${closedPairs:-$(( pairs < 64 ? pairs : 64 ))}
voicePairs=${voicePairs:-$pairs}
bin=${BIN:-build/apps/orvanel-server}
load=${LOAD:-build/bench/realtime/bench_realtime_load}
[[ -x $bin && -x $load ]] || { echo "build first: $bin and $load are needed (bash scripts/build.sh)" >&2; exit 2; }
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

run() {  # pairs rate [voice] -> one JSON object on stdout
  local dir; dir=$(mktemp -d)
  head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' >"$dir/secret"
  local cluster=() pids=() ports=() redis=""
  if (( nodes > 1 )); then
    local rport=$(( 20000 + RANDOM % 10000 ))  # below the ephemeral range
    redis-server --port "$rport" --bind 127.0.0.1 --dir "$dir" --save "" --appendonly no --logfile "$dir/redis.log" &
    redis=$!
    for _ in $(seq 100); do redis-cli -p "$rport" ping >/dev/null 2>&1 && break; sleep 0.05; done
    if ! redis-cli -p "$rport" ping >/dev/null 2>&1; then
      kill "$redis" 2>/dev/null; echo '{"error": "redis-server did not start"}'; return
    fi
    cluster=(--redis "redis://127.0.0.1:$rport")
  fi
  for i in $(seq "$nodes"); do
    "$bin" realtime --data-dir "$dir" --secret-file "$dir/secret" --realtime-listen 127.0.0.1:0 \
      --realtime-threads "${THREADS:-2}" --realtime-msg-rate 0 --realtime-conns-per-address 0 \
      --realtime-max-connections 100000 --log-level warn "${cluster[@]}" ${cluster:+--node-name "n$i"} >"$dir/out$i" &
    pids+=($!)
    for _ in $(seq 200); do [[ -s $dir/out$i ]] && break; sleep 0.05; done
    ports+=("$(head -1 "$dir/out$i" | sed -n 's/^realtime ws:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p')")
  done
  local pid=${pids[0]}
  local list; list=$(IFS=,; echo "${ports[*]}")
  if [[ ${#ports[@]} != "$nodes" || $list == *,,* || -z ${ports[0]} ]]; then
    kill "${pids[@]}" $redis 2>/dev/null; echo '{"error": "server did not start"}'; return
  fi
  timeout $(( ${seconds%.*} + 90 )) "$load" --ports "$list" --secret-file "$dir/secret" --pairs "$1" --rate "$2" \
    --seconds "$seconds" --threads "${CLIENT_THREADS:-4}" --server-pid "$pid" --voice "${3:-0}" \
    --same-node "${SAME_NODE:-0}" || echo '{"error": "load generator failed"}'
  kill -TERM "${pids[@]}"; wait "${pids[@]}" || true
  # Redis last: a node that stops takes its rooms out of the lobby.
  if [[ -n $redis ]]; then kill -TERM "$redis"; wait "$redis" || true; fi
  rm -rf "$dir"
}

# The comparison relay on @colyseus/core, installed from npm into a temporary folder (or the
# folder COLYSEUS_DIR names, kept between runs), driven by CLIENT_PROCS Node processes of the
# same workload. Prints one JSON object; {"skipped": why} when Node or npm is missing.
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
coly() {  # pairs rate
  command -v node >/dev/null && command -v npm >/dev/null || { echo '{"skipped": "node and npm are needed"}'; return; }
  local dir; dir=$(mktemp -d)
  local pkg=${COLYSEUS_DIR:-$dir/npm}
  mkdir -p "$pkg"
  if [[ ! -d $pkg/node_modules/@colyseus/core ]]; then
    (cd "$pkg" && { [[ -f package.json ]] || echo '{"private": true}' >package.json; } && timeout 300 npm install --silent --no-audit --no-fund @colyseus/core@0.18 @colyseus/ws-transport@0.18        @colyseus/sdk@0.18 >/dev/null 2>&1) || { echo '{"skipped": "npm install of @colyseus/core failed"}'; rm -rf "$dir"; return; }
  fi
  cp bench/realtime/colyseus/*.mjs "$pkg/"
  local port; port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
  node "$pkg/relay-server.mjs" "$port" >"$dir/server.out" 2>&1 &
  local pid=$!
  for _ in $(seq 200); do grep -q '^listening' "$dir/server.out" 2>/dev/null && break; sleep 0.05; done
  local procs=${CLIENT_PROCS:-4} files=() cpids=()
  (( procs > $1 )) && procs=$1
  for ((i = 0; i < procs; i++)); do
    local share=$(( $1 / procs + (i < $1 % procs ? 1 : 0) ))
    timeout $(( ${seconds%.*} + 150 )) node "$pkg/load.mjs" --port "$port" --pairs "$share" --rate "$2" --seconds "$seconds"       --go "$dir/go" --out "$dir/load$i.json" 2>>"$dir/load.err" &
    cpids+=($!) files+=("$dir/load$i.json")
  done
  for _ in $(seq 1200); do
    local ready=0; for f in "${files[@]}"; do [[ -e $f.ready ]] && ready=$((ready + 1)); done
    (( ready == procs )) && break; sleep 0.1
  done
  local rss; rss=$(awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status")
  local hz; hz=$(getconf CLK_TCK)
  local c0; c0=$(cpu_ticks "$pid"); touch "$dir/go"; sleep "$seconds"; local c1; c1=$(cpu_ticks "$pid")
  wait "${cpids[@]}" || true
  kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true
  node "$pkg/summarise.mjs" "$seconds" "$(awk -v a="$c0" -v b="$c1" -v hz="$hz" 'BEGIN {print (b - a) / hz}')" "$rss" "${files[@]}" \
    || echo '{"error": "the comparison load failed"}'
  rm -rf "$dir"
}

field() { sed -n "s/.*\"$2\": *\([^,}]*\).*/\1/p" <<<"$1"; }

open=$(run "$pairs" "$rate")
closed=$(run "$closedPairs" 0)
colyOpen='{"skipped": "COLYSEUS=0"}' colyClosed=$colyOpen
if [[ ${COLYSEUS:-1} == 1 ]]; then colyOpen=$(coly "$pairs" "$rate"); colyClosed=$(coly "$closedPairs" 0); fi
voice='null'
if [[ $voicePairs -gt 0 ]]; then voice=$(run "$voicePairs" 0 1); fi
summary=$(printf '"roundTripsPerSecond": %s, "serverCores": %s, "roundTripsPerServerCore": %s, "p50Ms": %s, "p99Ms": %s, "rssMb": %s, "bytesPerHeldConnection": %s, "joinsPerSecond": %s, "joinErrors": %s' \
  "$(field "$closed" roundTripsPerSecond)" "$(field "$closed" serverCores)" "$(field "$closed" roundTripsPerServerCore)" \
  "$(field "$open" p50Ms)" "$(field "$open" p99Ms)" "$(field "$open" rssMb)" "$(field "$open" bytesPerHeldConnection)" \
  "$(field "$open" joinsPerSecond)" "$(field "$open" joinErrors)")
colySummary=$(printf '"roundTripsPerSecond": %s, "serverCores": %s, "roundTripsPerServerCore": %s, "p50Ms": %s, "p99Ms": %s, "rssMb": %s, "joinsPerSecond": %s, "joinErrors": %s' \
  "$(field "$colyClosed" roundTripsPerSecond)" "$(field "$colyClosed" serverCores)" "$(field "$colyClosed" roundTripsPerServerCore)" \
  "$(field "$colyOpen" p50Ms)" "$(field "$colyOpen" p99Ms)" "$(field "$colyOpen" rssMb)" "$(field "$colyOpen" joinsPerSecond)" \
  "$(field "$colyOpen" joinErrors)")
[[ -z $(field "$colyOpen" p99Ms) ]] && colySummary='"roundTripsPerSecond": null, "serverCores": null, "p50Ms": null, "p99Ms": null, "rssMb": null, "joinErrors": null'
result=$(printf '{"orvanel": {%s, "openLoop": %s, "closedLoop": %s, "voice": %s}, "colyseus": {%s, "openLoop": %s, "closedLoop": %s}}' \
  "$summary" "$open" "$closed" "$voice" "$colySummary" "$colyOpen" "$colyClosed")
if [[ $json == 1 ]]; then echo "$result"; else echo "$result" | sed 's/, "/,\n  "/g'; fi
