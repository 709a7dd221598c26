#!/usr/bin/env bash
# The long soak: every scene of the build list under the monkey's random input, FRAMES frames each
# (default 12000: over 100,000 in all), in the sanitizer build, scenes side by side.
#
#   scripts/soak.sh [FRAMES_PER_SCENE] [SEED]      SOAK_BUILD=build-asan   SOAK_JOBS=$(nproc)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
frames=${1:-12000}
seed=${2:-1}
build=${SOAK_BUILD:-$root/build-asan}
case "$build" in /*) ;; *) build=$root/$build ;; esac
jobs=${SOAK_JOBS:-$(nproc)}

if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DKS_SANITIZE=ON -DKS_BUILD_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug > /dev/null
fi
cmake --build "$build" -j "$(nproc)" --target kerbside_soak_tests > "$build/soak-build.log" 2>&1 ||
  { grep -E 'error' "$build/soak-build.log" | head -40 >&2; echo "soak: the build failed" >&2; exit 1; }

exe=$build/tests/kerbside_soak_tests
logs=$build/soak-logs
rm -rf "$logs"
mkdir -p "$logs"
tests=$("$exe" --gtest_list_tests --gtest_filter='BuildList/*' | awk '/^[^ ]/ {suite = $1} /^  / {print suite $1}')
[ -n "$tests" ] || { echo "soak: no scenes to soak" >&2; exit 1; }
echo "soak: $(echo "$tests" | wc -l) scenes x $frames frames, seed $seed, $jobs at a time"
export KS_SOAK_FRAMES=$frames KS_SOAK_SEED=$seed exe logs
echo "$tests" | xargs -P "$jobs" -I{} sh -c \
  'if "$exe" --gtest_filter="$1" > "$logs/$(echo "$1" | tr / _).log" 2>&1; then :; else echo "soak: FAILED $1"; fi' _ {} |
  tee "$logs/failures"
grep -h '^soak ' "$logs"/*.log | sort
failed=$(grep -c FAILED "$logs/failures" || true)
total=$(echo "$tests" | wc -l)
echo "soak: $((total - failed)) passed, $failed failed (logs in $logs)"
[ "$failed" -eq 0 ]
