#!/usr/bin/env bash
# Realtime load on loopback: P pairs of clients in two-seat rooms, seat A sends a 40-byte
# event, seat B answers it. An open-loop run (R events a second per pair) gives the round-trip
# p50/p99, memory per held connection and the join rate; a closed-loop run (each answer
# triggers the next event) gives round trips per second per server core. Each run starts its
# own orvanel-server realtime and stops it; the whole harness is bounded by --seconds.
#
#   bench/realtime/run.sh --pairs 1000 --rate 10 --seconds 10 --json
#
# --nodes N (N > 1) runs N nodes of a cluster over a Redis started for the run instead: each
# pair's second seat asks another node than the first, which sends it on (Redirect) to the
# room's node, so the join rate includes the redirect (SAME_NODE=1: both seats ask the room's
# node, no redirect, to see what one costs); serverCores counts the first node only.
#
# The comparison relay (a two-seat forwarding room on @colyseus/core) is not run yet: its
# entry reports "skipped".
set -euo pipefail
cd "$(dirname "$0")/../.."
pairs=100 rate=10 seconds=5 closedPairs="" json=0 nodes=1
while [[ $# -gt 0 ]]; do
  case $1 in
    --pairs) pairs=$2; shift 2 ;;
    --rate) rate=$2; shift 2 ;;
    --seconds) seconds=$2; shift 2 ;;
    --closed-pairs) closedPairs=$2; shift 2 ;;  # pairs of the closed-loop run (default: min(P, 64))
    --json) json=1; shift ;;
    --nodes) nodes=$2; shift 2 ;;
    *) echo "unknown option $1" >&2; exit 2 ;;
  esac
done
closedPairs=${closedPairs:-$(( pairs < 64 ? pairs : 64 ))}
bin=${BIN:-build/apps/orvanel-server}
load=${LOAD:-build/bench/realtime/bench_realtime_load}
[[ -x $bin && -x $load ]] || { echo "build first: $bin and $load are needed (bash scripts/build.sh)" >&2; exit 2; }
ulimit -n 65536 2>/dev/null || ulimit -n "$(ulimit -Hn)"

run() {  # pairs rate  -> one JSON object on stdout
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
    --seconds "$seconds" --threads "${CLIENT_THREADS:-4}" --server-pid "$pid" --same-node "${SAME_NODE:-0}" || echo '{"error": "load generator failed"}'
  kill -TERM "${pids[@]}"; wait "${pids[@]}" || true
  # Redis last: a node that stops takes its rooms out of the lobby.
  if [[ -n $redis ]]; then kill -TERM "$redis"; wait "$redis" || true; fi
  rm -rf "$dir"
}

field() { sed -n "s/.*\"$2\": \([^,}]*\).*/\1/p" <<<"$1"; }

open=$(run "$pairs" "$rate")
closed=$(run "$closedPairs" 0)
summary=$(printf '"roundTripsPerSecond": %s, "serverCores": %s, "roundTripsPerServerCore": %s, "p50Ms": %s, "p99Ms": %s, "rssMb": %s, "bytesPerHeldConnection": %s, "joinsPerSecond": %s, "joinErrors": %s' \
  "$(field "$closed" roundTripsPerSecond)" "$(field "$closed" serverCores)" "$(field "$closed" roundTripsPerServerCore)" \
  "$(field "$open" p50Ms)" "$(field "$open" p99Ms)" "$(field "$open" rssMb)" "$(field "$open" bytesPerHeldConnection)" \
  "$(field "$open" joinsPerSecond)" "$(field "$open" joinErrors)")
result=$(printf '{"orvanel": {%s, "openLoop": %s, "closedLoop": %s}, "colyseus": {"skipped": "the comparison relay is not part of this harness yet", "roundTripsPerSecond": null, "serverCores": null, "p50Ms": null, "p99Ms": null, "rssMb": null, "joinErrors": null}}' \
  "$summary" "$open" "$closed")
if [[ $json == 1 ]]; then echo "$result"; else echo "$result" | sed 's/, "/,\n  "/g'; fi
