#!/usr/bin/env bash
# Bounded load runs of orvanel-server on loopback, each RUN_SECONDS long (default 3):
#   login  device logins that create accounts (closed loop, 200 connections)
#   mix    player-data reads and writes in turn at 200 connections, closed loop (each connection
#          sends when answered: latency is mostly queueing, about 200 / throughput) and open loop
#          at each rate of RATES (requests timed from their scheduled sends)
# with 1, 2 and 4 storage workers (WORKERS), on SQLite and, when PostgreSQL is installed, on a
# throw-away PostgreSQL cluster this script starts in a temporary folder (PG=0 skips it).
# The server (and PostgreSQL) run on SERVER_CPUS (default 0,1: two cores), the load client on
# CLIENT_CPUS (default the other cores). Prints one line per run; RAW=1 prints the JSON.
# "in server" is the server's own histogram (GET /debug/timing, power-of-two buckets, so an upper
# bound): reading the request to writing the answer, of which waiting for a worker and working.
set -euo pipefail
cd "$(dirname "$0")/.."
bin=${BIN:-build/apps/orvanel-server}
secs=${RUN_SECONDS:-3}
workers=${WORKERS:-1 2 4}
threads=${THREADS:-2}
rates=${RATES:-5000 10000 20000}
server_cpus=${SERVER_CPUS:-0,1}
cores=$(nproc)
client_cpus=${CLIENT_CPUS:-$([[ $cores -ge 4 ]] && echo "2-$((cores - 1))" || echo "0-$((cores - 1))")}
work=$(mktemp -d)
pg_ctl_cmd=""
cleanup() {
  [[ -n $pg_ctl_cmd ]] && eval "$pg_ctl_cmd -m fast -w stop" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# A PostgreSQL cluster on a socket in $work, pinned to the server's cores. Commits are not
# flushed to disk (synchronous_commit off), as SQLite's WAL with synchronous=NORMAL does not.
pg_start() {
  local bindir; bindir=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
  [[ -x $bindir/initdb ]] || return 1
  local as=()
  if [[ $(id -u) == 0 ]]; then as=(runuser -u postgres --); chown postgres "$work"; fi
  "${as[@]}" "$bindir/initdb" -D "$work/pg" -A trust -U postgres >/dev/null
  pg_ctl_cmd="${as[*]} $bindir/pg_ctl -D $work/pg"
  "${as[@]}" taskset -c "$server_cpus" "$bindir/pg_ctl" -D "$work/pg" -l "$work/pg.log" -w \
    -o "-k $work -c listen_addresses= -c synchronous_commit=off -c max_connections=50" start >/dev/null
  pg_psql="${as[*]} $bindir/psql -h $work -U postgres -d postgres -q -c"
}

db_url() {  # engine name -> a fresh database address
  if [[ $1 == sqlite ]]; then
    echo "sqlite:$(mktemp -d -p "$work")/b.sqlite"
  else
    $pg_psql "CREATE DATABASE $2" >/dev/null
    echo "postgresql://postgres@/$2?host=$work"
  fi
}

report() {  # label json
  if [[ -n ${RAW:-} ]]; then echo "$1 $2"; return; fi
  python3 -c '
import json, sys
d = json.loads(sys.argv[2])
loop = d["loop"] + ("@%d/s" % d["targetPerSecond"] if d["loop"] == "open" else "")
s = d.get("server", {})
stage = lambda k: s.get(k, {}).get("p99us", 0) / 1000
print("%-30s %-5s %-12s %7.0f/s  p50 %6.2f  p99 %6.2f  max %6.1f ms | in server p99 <= %5.2f ms (queue %5.2f, work %5.2f) | cpu %5.1f us/req (%4.1f user) %.2f cores | errors %d" % (
    sys.argv[1], d["mode"], loop, d["perSecond"], d["p50ms"], d["p99ms"], d["maxms"],
    stage("total"), stage("queued"), stage("working"),
    d.get("serverCpuMicrosPerRequest", 0), d.get("serverUserMicrosPerRequest", 0), d.get("serverCores", 0), d["errors"]))
' "$1" "$2"
}

run() {  # engine workers
  local dir; dir=$(mktemp -d -p "$work")
  local url; url=$(db_url "$1" "b_w$2_t$threads")
  taskset -c "$server_cpus" "$bin" --listen 127.0.0.1:0 --data-dir "$dir" --db "$url" --workers "$2" \
    --threads "$threads" --login-rate 0 --log-level warn >"$dir/out" &
  local pid=$!
  for _ in $(seq 200); do [[ -s $dir/out ]] && break; sleep 0.05; done
  local base; base=$(head -1 "$dir/out" | sed 's/^listening //')
  local label="$1 workers=$2 threads=$threads"
  local bench=(taskset -c "$client_cpus" "$bin" bench --url "$base" --connections 200 --seconds "$secs" --server-pid "$pid")
  report "$label" "$("${bench[@]}" --mode login || true)"
  report "$label" "$("${bench[@]}" --mode mix || true)"
  for r in $rates; do report "$label" "$("${bench[@]}" --mode mix --rate "$r" || true)"; done
  kill -TERM "$pid"
  wait "$pid" || true
}

engines=(sqlite)
if [[ ${PG:-1} != 0 ]]; then
  if pg_start; then engines+=(postgres); else echo "PostgreSQL not installed: SQLite only"; fi
fi
echo "server on cores $server_cpus, client on cores $client_cpus, $secs s per run; load average $(cut -d' ' -f1-3 /proc/loadavg)"
for e in "${engines[@]}"; do
  for w in $workers; do run "$e" "$w"; done
done
