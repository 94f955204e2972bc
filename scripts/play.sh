#!/usr/bin/env bash
# Installs what is needed, builds, and runs the game.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
if [[ -x build/apps/orvanel ]]; then
  exec build/apps/orvanel "$@"
fi
# Without the window: a break of the rack simulated to rest.
echo '{"power": 1.0, "aim": [0, 1], "break": true}' | build/apps/orvanel-sim shot
