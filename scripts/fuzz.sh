#!/usr/bin/env bash
# Builds the libFuzzer targets (fuzz/) with clang, the address and undefined-behaviour sanitizers, and
# runs each one for SECONDS (default 300), or 20 s each from a fixed seed with --short (CI). A crash,
# leak, hang (an input over 10 s) or broken check fails the run; the input is kept in BUILD/artifacts/.
#
#   scripts/fuzz.sh [--short] [SECONDS] [TARGET...]     TARGET: scene template input_script prefs glb
#   FUZZ_BUILD=build-fuzz   build folder        FUZZ_JOBS=1   processes per target
#   FUZZ_OVERRIDES=DIR      replacement sources laid out like src/ (see fuzz/CMakeLists.txt)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=300
short=0
targets=()
for arg in "$@"; do
  case "$arg" in
    --short) seconds=20 short=1 ;;
    ''|*[!0-9]*) targets+=("$arg") ;;
    *) seconds=$arg ;;
  esac
done
[ ${#targets[@]} -eq 0 ] && targets=(scene template input_script prefs glb)
build=${FUZZ_BUILD:-$root/build-fuzz}
case "$build" in /*) ;; *) build=$root/$build ;; esac
jobs=${FUZZ_JOBS:-1}

for t in "${targets[@]}"; do
  case "$t" in scene|template|input_script|prefs|glb) ;; *) echo "fuzz: unknown target $t" >&2; exit 2 ;; esac
done
command -v clang++ >/dev/null || { echo "fuzz: clang++ is not installed (scripts/install-deps.sh)" >&2; exit 2; }

mkdir -p "$build"
CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKS_FUZZ_OVERRIDES="${FUZZ_OVERRIDES:-}" > "$build/configure.log" 2>&1 ||
  { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "$(nproc)" --target prefs_seeds $(printf '%s_fuzzer ' "${targets[@]}") > "$build/build.log" 2>&1 ||
  { grep -E 'error|Error' "$build/build.log" | head -40 >&2; echo "fuzz: the build failed ($build/build.log)" >&2; exit 1; }

# Seeds, made afresh from what is shipped: the scenes (whole and cut into their objects), the
# templates, the hand-written cases in fuzz/seeds, and preference files written by the store itself.
seeds=$build/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{scene,template,input_script,prefs,glb} "$build/artifacts"
python3 "$root/fuzz/split_scenes.py" "$seeds/scene" 12000 "$root"/assets/scenes/*.json "$root"/assets/scenes/examples/*.json >/dev/null
rm -f "$seeds/scene/build.json"
cp "$root"/assets/templates/*.json "$seeds/template/"
cp "$root"/assets/models/*.glb "$seeds/glb/"
for t in scene template input_script; do cp "$root/fuzz/seeds/$t"/* "$seeds/$t/"; done
# Big enough for nesting far past the loaders' limit (256 levels), with seeds on both sides of it.
declare -A max_len=([scene]=262144 [template]=131072 [input_script]=131072 [prefs]=70000 [glb]=262144)
for t in scene template input_script; do
  python3 "$root/fuzz/deep_seeds.py" "$seeds/$t" "$t" "${max_len[$t]}" >/dev/null
done
"$build/prefs_seeds" "$seeds/prefs"

# Scratch files of the targets, in memory when the machine has a memory file system.
scratch_base=/dev/shm
[ -d "$scratch_base" ] && [ -w "$scratch_base" ] || scratch_base=${TMPDIR:-/tmp}
export FUZZ_SCRATCH
FUZZ_SCRATCH=$(mktemp -d "$scratch_base/kerbside-fuzz.XXXXXX")
trap 'rm -rf "$FUZZ_SCRATCH"' EXIT

passed=0
failed=0
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  logs=$build/logs/$t
  rm -rf "$logs"
  mkdir -p "$corpus" "$logs"
  before=$(find "$build/artifacts" -name "$t-*" | wc -l)
  flags=(-max_total_time="$seconds" -max_len="${max_len[$t]}" -timeout=10 -rss_limit_mb=3072
         -print_final_stats=1 -artifact_prefix="$build/artifacts/$t-")
  [ "$t" != prefs ] && flags+=(-dict="$root/fuzz/json.dict")
  [ "$short" = 1 ] && flags+=(-seed=1) # the CI run: the same inputs each time
  status=0
  (
    cd "$logs"
    if [ "$jobs" -gt 1 ]; then
      "$build/${t}_fuzzer" "${flags[@]}" -jobs="$jobs" -workers="$jobs" "$corpus" "$seeds/$t" > main.log 2>&1
    else
      "$build/${t}_fuzzer" "${flags[@]}" "$corpus" "$seeds/$t" > fuzz-0.log 2>&1
    fi
  ) || status=$?
  runs=$(cat "$logs"/fuzz-*.log | sed -n 's/^stat::number_of_executed_units: *//p' | awk '{s += $1} END {print s + 0}')
  after=$(find "$build/artifacts" -name "$t-*" | wc -l)
  if [ "$status" -ne 0 ] || [ "$after" -ne "$before" ] || grep -qE '^==[0-9]+==ERROR|fuzz check failed|runtime error' "$logs"/*.log; then
    failed=$((failed + 1))
    echo "fuzz $t: FAILED after $runs inputs (logs in $logs, inputs in $build/artifacts):"
    grep -hE '^==[0-9]+==ERROR|fuzz check failed|runtime error|SUMMARY|Test unit written' "$logs"/*.log | head -10 || true
  else
    passed=$((passed + 1))
    echo "fuzz $t: $runs inputs in ${seconds} s x $jobs, no crash, leak or hang ($(ls "$corpus" | wc -l) in the corpus)"
  fi
done
echo "fuzz: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
