#!/usr/bin/env bash
# Installs the Debian packages the build, the game and the tests need (run as root).
set -euo pipefail
PACKAGES=(
  cmake g++ ninja-build pkg-config git
  clang libclang-rt-dev llvm
  nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
  libsqlite3-dev libssl-dev libcurl4-openssl-dev libboost-dev libspdlog-dev libcli11-dev
  libpq-dev postgresql libopus-dev
  libhiredis-dev redis-server
  libsdl2-dev libsdl2-ttf-dev libsdl2-gfx-dev libsdl2-mixer-dev libsdl2-image-dev libimgui-dev fonts-dejavu-core
  libnotify-dev
  xvfb xauth
)
missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
# The window compiles Dear ImGui's SDL2 and SDL_Renderer backends from the sources libimgui-dev
# ships under /usr/share/doc; minimal images that leave out documentation get them back here.
backends=/usr/share/doc/libimgui-dev/examples/backends
if [[ ! -f $backends/imgui_impl_sdlrenderer.cpp ]]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --reinstall --no-install-recommends \
    -o DPkg::Options::="--path-include=/usr/share/doc/libimgui-dev/*" libimgui-dev
fi
