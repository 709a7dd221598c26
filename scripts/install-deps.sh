#!/usr/bin/env bash
# Installs the Debian packages Kerbside needs to build, test and play, when they are missing.
# Idempotent: does nothing when everything is there.
#   scripts/install-deps.sh          what the desktop game and its tests need
#   scripts/install-deps.sh --web    also the browser build's: emscripten, the source packages' tools,
#                                    chromium and the test's npm packages (tests/web/package-lock.json)
# The browser's part is a flag of its own because it is large (a compiler and a browser), and
# `make play` should stay a light install.
set -euo pipefail
web=0
if [ "${1:-}" = "--web" ]; then web=1; fi

packages=(
  build-essential cmake pkg-config git
  clang libclang-rt-14-dev clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  nlohmann-json3-dev libcli11-dev libsqlite3-dev sqlite3 libbullet-dev
  libsdl2-dev libsdl2-mixer-dev libgles-dev libegl-dev libstb-dev libimgui-dev libtinygltf-dev
  libgl1-mesa-dri libegl-mesa0 libgles2 mesa-utils xvfb xauth xdotool
  fonts-dejavu-core
  python3 vorbis-tools
)
if [ "$web" = 1 ]; then
  packages+=(emscripten binaryen node-acorn dpkg-dev tcl chromium)
  # emscripten needs a node; one from elsewhere (nodesource) will do, else Debian's.
  if ! command -v node >/dev/null 2>&1; then packages+=(nodejs npm); fi
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

web_npm() {
  [ "$web" = 1 ] || return 0
  local dir
  dir="$(cd "$(dirname "$0")/.." && pwd)/tests/web"
  # The test's client library, at the versions the lock file pins; it downloads no browser.
  if [ ! -d "$dir/node_modules/playwright-core" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules/.package-lock.json" ]; then
    echo "install-deps: npm ci in tests/web"
    (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

if [ ${#missing[@]} -eq 0 ]; then
  web_npm
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1 && sudo -n true 2>/dev/null; then
    SUDO=sudo
  else
    echo "install-deps: these Debian packages are missing: ${missing[*]}" >&2
    echo "install-deps: run as root, or: sudo apt-get install ${missing[*]}" >&2
    exit 1
  fi
else
  SUDO=
fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
web_npm
