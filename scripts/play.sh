#!/usr/bin/env bash
# Installs what is needed, builds, and runs the game. When no backend answers at the game's server
# address (config.json's serverUrl, default http://127.0.0.1:8080) and that address is on this
# machine, a local orvanel-server (SQLite in its own data folder) is started in the background
# for the game's run and stopped after it; the game still starts offline if none comes up.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [[ ! -x build/apps/orvanel ]]; then
  # Without the window: a break of the rack simulated to rest.
  echo '{"power": 1.0, "aim": [0, 1], "break": true}' | build/apps/orvanel-sim shot
  exit 0
fi

# The game's data folder (its --data-dir, else the default) holds config.json.
game_dir="${XDG_DATA_HOME:-$HOME/.local/share}/orvanel"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  [[ ${args[i]} == --data-dir && $((i + 1)) -lt ${#args[@]} ]] && game_dir=${args[i + 1]}
done
server_url=http://127.0.0.1:8080
if [[ -f $game_dir/config.json ]]; then
  configured=$(grep -o '"serverUrl"[[:space:]]*:[[:space:]]*"[^"]*"' "$game_dir/config.json" | sed 's/.*"\([^"]*\)"$/\1/' || true)
  [[ -n $configured ]] && server_url=$configured
fi

# Whether orvanel-server's health check answers at HOST PORT (plain HTTP, two seconds).
answers() {
  local reply
  reply=$(timeout 2 bash -c 'exec 3<>/dev/tcp/"$1"/"$2" && printf "GET /health HTTP/1.0\r\nHost: %s\r\n\r\n" "$1" >&3 && cat <&3' _ "$1" "$2" 2>/dev/null) || return 1
  [[ $reply == "HTTP/1."*" 200 "* && $reply == *'"ok"'*true* ]]
}

server_pid=
if [[ $server_url =~ ^http://(127\.0\.0\.1|localhost):([0-9]+)/?$ ]]; then
  host=${BASH_REMATCH[1]} port=${BASH_REMATCH[2]}
  [[ $host == localhost ]] && host=127.0.0.1
  if ! answers "$host" "$port"; then
    server_dir="${XDG_DATA_HOME:-$HOME/.local/share}/orvanel-server"
    mkdir -p "$server_dir"
    echo "orvanel: starting a local orvanel-server on $host:$port (data in $server_dir)"
    build/apps/orvanel-server --listen "$host:$port" --data-dir "$server_dir" >>"$server_dir/server.log" 2>&1 &
    server_pid=$!
    trap '[[ -n $server_pid ]] && kill "$server_pid" 2>/dev/null; wait "$server_pid" 2>/dev/null || true' EXIT
    for _ in $(seq 50); do
      answers "$host" "$port" && break
      kill -0 "$server_pid" 2>/dev/null || { echo "orvanel: the server did not start (see $server_dir/server.log); playing offline"; server_pid=; break; }
      sleep 0.1
    done
  fi
fi
build/apps/orvanel "$@"
