#!/usr/bin/env bash
# Runs every benchmark program in BUILD/bench (5 repetitions each, medians) and prints one markdown
# table with the machine it ran on. Exits non-zero when a program fails, a benchmark reports an error or
# a determinism check finds two runs that differ.
#
#   scripts/bench.sh [BUILD]      BENCH_REPETITIONS=5  BENCH_MIN_TIME=0.2 (seconds per repetition)
#                                 KS_WEB_BUILD=build-web  BENCH_WEB_REPETITIONS=3 (page runs of 600 frames)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
case "$build" in /*) ;; *) build=$root/$build ;; esac
repetitions=${BENCH_REPETITIONS:-5}
min_time=${BENCH_MIN_TIME:-0.2}
results=$build/bench-results

[ -d "$build/bench" ] || { echo "bench: $build/bench: no benchmark programs (build first)" >&2; exit 1; }
rm -rf "$results"
mkdir -p "$results"
# The load before the first program: other work on the machine slows every figure.
cut -d' ' -f1-3 /proc/loadavg > "$results/loadavg"

export SDL_VIDEODRIVER=offscreen
failed=0
for exe in "$build"/bench/*; do
  [ -f "$exe" ] && [ -x "$exe" ] || continue
  name=$(basename "$exe")
  echo "bench: $name" >&2
  rc=0
  "$exe" --benchmark_format=json --benchmark_repetitions="$repetitions" \
    --benchmark_report_aggregates_only=true --benchmark_min_time="$min_time" \
    > "$results/$name.json" 2> "$results/$name.log" || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "bench: $name FAILED (exit $rc):" >&2
    tail -n 20 "$results/$name.log" >&2
    failed=1
  fi
done

# The browser row: the page in headless chromium, when the browser build is there (make bench builds it
# when emscripten and chromium are installed); otherwise the row says why it was skipped.
web_build=${KS_WEB_BUILD:-$root/build-web}
if [ -f "$web_build/kerbside.js" ] && [ -d "$root/tests/web/node_modules/playwright-core" ]; then
  echo "bench: the page in headless chromium" >&2
  KS_WEB_BUILD=$web_build node "$root/tests/web/bench.mjs" "$results/web_frame.json" "${BENCH_WEB_REPETITIONS:-3}" \
    2> "$results/web_frame.log" || { echo "bench: the browser run FAILED:" >&2; tail -n 20 "$results/web_frame.log" >&2; failed=1; }
else
  echo "no browser build (make web, with emscripten and chromium installed)" > "$results/web.skipped"
fi

python3 "$root/scripts/bench_table.py" --build "$build" --results "$results" --repetitions "$repetitions" ||
  failed=1
[ "$failed" -eq 0 ] || { echo "bench: FAILED (details in $results)" >&2; exit 1; }
