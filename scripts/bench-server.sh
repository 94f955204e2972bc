#!/usr/bin/env bash
# Bounded load runs of orvanel-server on loopback: device logins that create accounts, then a
# player-data read/write mix at 200 connections, with 1, 2 and 4 storage workers, on SQLite
# (and on PostgreSQL when given a database address: PG_URL=postgresql://...). Each run is 3 s.
set -euo pipefail
bin=${BIN:-build/apps/orvanel-server}
run() {  # workers db
  local dir; dir=$(mktemp -d)
  "$bin" --listen 127.0.0.1:0 --data-dir "$dir" --db "$2" --workers "$1" --login-rate 0 --log-level warn >"$dir/out" &
  local pid=$!
  for _ in $(seq 100); do [[ -s $dir/out ]] && break; sleep 0.05; done
  local url; url=$(head -1 "$dir/out" | sed 's/^listening //')
  echo "workers=$1 db=${2%%:*}"
  "$bin" bench --url "$url" --mode login --connections 16 --seconds 3 --server-pid "$pid" || true
  "$bin" bench --url "$url" --mode mix --connections 200 --seconds 3 --server-pid "$pid" || true
  kill -TERM "$pid"; wait "$pid" || true
  rm -rf "$dir"
}
for w in 1 2 4; do
  run "$w" "sqlite:$(mktemp -d)/b.sqlite"
  [[ -n ${PG_URL:-} ]] && run "$w" "$PG_URL"
done
