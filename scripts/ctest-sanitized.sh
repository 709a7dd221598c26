#!/usr/bin/env bash
# Runs a sanitizer build's tests. The window tests run with Mesa's GL driver kept loaded: it keeps
# allocations for the life of the process and is unloaded before the leak check, whose reports would
# then name no module; loaded, they match the suppressions in tests/lsan-mesa.supp.
set -euo pipefail
build=${1:?usage: ctest-sanitized.sh BUILD_DIR}
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)
cd "$build"
# Tests that open a window: the window program, and the screenshots the game-test program takes itself.
windowed='FrontEndScreens|Look/Screenshots'
ctest --output-on-failure -j "$jobs" -LE kerbside_window_tests -E "$windowed"
preload="$(${CXX:-g++} -print-file-name=libasan.so)"
for lib in /lib/x86_64-linux-gnu/libEGL_mesa.so.0 /usr/lib/x86_64-linux-gnu/dri/swrast_dri.so; do
  [ -e "$lib" ] && preload="$preload $lib"
done
export SDL_VIDEODRIVER=offscreen LD_PRELOAD="$preload" LSAN_OPTIONS="suppressions=$root/tests/lsan-mesa.supp"
ctest --output-on-failure -j "$jobs" -L kerbside_window_tests
ctest --output-on-failure -j "$jobs" -R "$windowed"
