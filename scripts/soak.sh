#!/usr/bin/env bash
# The long soak: every scene of the build list under the monkey's random input, FRAMES frames each
# (default 12000: over 100,000 in all), in the sanitizer build, scenes side by side; then the
# kill-and-restart and unwritable-store tests, SOAK_CRASH_REPEATS times over (default 5).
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
cmake --build "$build" -j "$(nproc)" --target kerbside_soak_tests kerbside_crash_tests kerbside > "$build/soak-build.log" 2>&1 ||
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

repeats=${SOAK_CRASH_REPEATS:-5}
echo "soak: the crash-safety tests, $repeats times over"
crash=0
"$build/tests/kerbside_crash_tests" --gtest_repeat="$repeats" > "$logs/crash.log" 2>&1 || crash=1
grep -E '^[0-9]+ kills in' "$logs/crash.log" | sort | uniq -c || true
if [ "$crash" -ne 0 ]; then
  grep -E '^\[  FAILED|Failure' "$logs/crash.log" | head -20 || true
  echo "soak: the crash-safety tests FAILED (log in $logs/crash.log)"
else
  echo "soak: the crash-safety tests passed $repeats times"
fi
[ "$failed" -eq 0 ] && [ "$crash" -eq 0 ]
