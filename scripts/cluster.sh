#!/usr/bin/env bash
# Starts a three-node orvanel-server cluster on loopback with its own PostgreSQL and Redis, all
# in one folder, and stops everything on Ctrl-C (or SIGTERM). Usage:
#   scripts/cluster.sh [--dir DIR] [--base-port PORT] [--server PATH]
# Node i (0, 1, 2) listens on PORT+10i (backend), PORT+10i+1 (realtime) and PORT+10i+2 (chat);
# Redis on PORT+100. Defaults: a new temporary folder, port 18080, build/apps/orvanel-server.
# PostgreSQL listens on a unix socket in DIR only. Run as root, it runs PostgreSQL as the
# postgres user, which the postgresql package creates.
set -euo pipefail
cd "$(dirname "$0")/.."
dir="" base=18080 server="build/apps/orvanel-server"
while (($#)); do
  case "$1" in
    --dir) dir="$2"; shift 2 ;;
    --base-port) base="$2"; shift 2 ;;
    --server) server="$2"; shift 2 ;;
    -h|--help) sed -n '2,8p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    *) echo "cluster.sh: unknown argument $1 (see --help)" >&2; exit 2 ;;
  esac
done
[[ -x $server ]] || { echo "cluster.sh: no $server; build first (scripts/build.sh)" >&2; exit 1; }
command -v redis-server >/dev/null || { echo "cluster.sh: redis-server is not installed (scripts/deps.sh)" >&2; exit 1; }
pgbin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -1)
[[ -x $pgbin/initdb ]] || { echo "cluster.sh: PostgreSQL is not installed (scripts/deps.sh)" >&2; exit 1; }
[[ -n $dir ]] || dir=$(mktemp -d /tmp/orvanel-cluster-XXXXXX)
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)

as_pg() { if ((EUID == 0)); then runuser -u postgres -- "$@"; else "$@"; fi; }
pids=()
stop() {
  trap - INT TERM EXIT
  echo "stopping..."
  for p in "${pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
  as_pg "$pgbin/pg_ctl" -D "$dir/pg" -m fast -w stop >/dev/null 2>&1 || true
  echo "stopped; logs and data in $dir"
}
trap 'stop; exit 0' INT TERM
trap stop EXIT

# PostgreSQL: one cluster, one database for every node.
if [[ ! -d $dir/pg ]]; then
  ((EUID == 0)) && chown postgres "$dir"
  as_pg "$pgbin/initdb" -D "$dir/pg" -A trust -U postgres >/dev/null
fi
as_pg "$pgbin/pg_ctl" -D "$dir/pg" -l "$dir/postgres.log" -w -o "-k $dir -c listen_addresses=" start >/dev/null
as_pg "$pgbin/psql" -h "$dir" -U postgres -d postgres -tAc "SELECT 1 FROM pg_database WHERE datname = 'orvanel'" |
  grep -q 1 || as_pg "$pgbin/psql" -h "$dir" -U postgres -d postgres -qc "CREATE DATABASE orvanel"
db="postgresql://postgres@/orvanel?host=$dir"

redis_port=$((base + 100))
redis-server --port "$redis_port" --bind 127.0.0.1 --dir "$dir" --save "" --appendonly no \
  --logfile "$dir/redis.log" &
pids+=($!)
for _ in $(seq 100); do redis-cli -p "$redis_port" ping >/dev/null 2>&1 && break; sleep 0.05; done

# One ticket secret for all nodes, so a ticket from any backend is valid on every node.
[[ -f $dir/ticket-secret ]] || (umask 077; head -c 32 /dev/urandom | od -An -tx1 | tr -d ' \n' > "$dir/ticket-secret")
for i in 0 1 2; do
  port=$((base + 10 * i))
  mkdir -p "$dir/node$i"
  "$server" --data-dir "$dir/node$i" --secret-file "$dir/ticket-secret" --db "$db" \
    --redis "redis://127.0.0.1:$redis_port" --node-name "node$i" --public-address "127.0.0.1:$((port + 1))" \
    --listen "127.0.0.1:$port" --realtime-listen "127.0.0.1:$((port + 1))" --chat-listen "127.0.0.1:$((port + 2))" \
    > "$dir/node$i.out" 2> "$dir/node$i.log" &
  pids+=($!)
  # One node at a time: the first gives a fresh database its schema.
  for _ in $(seq 200); do grep -q '^realtime ' "$dir/node$i.out" 2>/dev/null && break; sleep 0.05; done
  grep -q '^realtime ' "$dir/node$i.out" || { echo "node$i did not start; see $dir/node$i.log" >&2; exit 1; }
  echo "node$i: $(tr '\n' ' ' < "$dir/node$i.out")"
done
echo "redis redis://127.0.0.1:$redis_port, PostgreSQL $db"
echo "cluster running; Ctrl-C stops it"
wait -n "${pids[@]}" || true
echo "a process of the cluster ended" >&2
