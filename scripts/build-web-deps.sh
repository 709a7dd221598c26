#!/usr/bin/env bash
# Builds SDL2, SDL2_mixer (WAV only), Bullet and SQLite for the browser from Debian's own source
# packages with Debian's emscripten, into PREFIX (default build-web/deps). emscripten's ports would
# download from the internet, so they are never used.
#
# The built libraries are cached outside the checkout, keyed by the four source versions, the
# compiler's version and this script, so a second build on the same machine (or CI after a session)
# only copies them: $KS_WEB_CACHE, else /var/cache/kerbside-web when writable, else
# ${XDG_CACHE_HOME:-~/.cache}/kerbside-web.
#
#   scripts/build-web-deps.sh [PREFIX]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${1:-build-web/deps}
case "$prefix" in /*) ;; *) prefix="$root/$prefix" ;; esac
jobs=${JOBS:-$(nproc)}
# emscripten's JavaScript passes need Debian's node-acorn, which a node from elsewhere does not look for.
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}

# The Debian source packages, and what each installs.
sources=(libsdl2 libsdl2-mixer bullet sqlite3)

for tool in emcc emcmake emconfigure emmake dpkg-source; do
  command -v "$tool" >/dev/null || {
    echo "build-web-deps: $tool is missing (run scripts/install-deps.sh --web)" >&2
    exit 1
  }
done

# apt-get source needs deb-src entries; add them for the Debian mirrors already configured.
ensure_deb_src() {
  if apt-get source --print-uris libsdl2 >/dev/null 2>&1; then return 0; fi
  if [ "$(id -u)" -ne 0 ]; then
    echo "build-web-deps: apt has no deb-src entries; as root this script adds them for the" >&2
    echo "build-web-deps: configured Debian mirror (or add them by hand and run apt-get update)" >&2
    exit 1
  fi
  local out=/etc/apt/sources.list.d/kerbside-deb-src.sources
  : >"$out.tmp"
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && [ "$f" != "$out" ] || continue
    # Each deb822 stanza of type deb on a Debian mirror, as deb-src.
    awk 'BEGIN { RS=""; ORS="\n\n" }
         /(^|\n)Types:[^\n]*deb/ && /URIs:[^\n]*debian/ {
           sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$out.tmp"
  done
  if [ -f /etc/apt/sources.list ]; then
    grep -E '^deb [^#]*debian' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
      awk '{ print "Types: deb-src\nURIs: " $2 "\nSuites: " $3 "\nComponents: " substr($0, index($0,$4)) "\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n" }' \
        >>"$out.tmp" || true
  fi
  if [ ! -s "$out.tmp" ]; then
    rm -f "$out.tmp"
    echo "build-web-deps: no Debian mirror found in /etc/apt to take sources from" >&2
    exit 1
  fi
  mv "$out.tmp" "$out"
  echo "build-web-deps: added $out; apt-get update"
  apt-get update -qq
}
ensure_deb_src

# name=version of each source package apt would fetch.
declare -A version
for s in "${sources[@]}"; do
  v=$(apt-get source --print-uris "$s" 2>/dev/null | sed -n "s/.*'[^']*\.dsc' ${s}_\([^ ]*\)\.dsc .*/\1/p" | awk 'NR == 1')
  [ -n "$v" ] || {
    echo "build-web-deps: apt-get source knows no $s" >&2
    exit 1
  }
  version[$s]=$v
done
compiler=$(emcc --version | awk 'NR == 1')
key_text="$(for s in "${sources[@]}"; do echo "$s=${version[$s]}"; done)
$compiler
$(sha256sum "$0" | cut -c1-64)"
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)

if [ -n "${KS_WEB_CACHE:-}" ]; then
  cache_root=$KS_WEB_CACHE
elif mkdir -p /var/cache/kerbside-web 2>/dev/null && [ -w /var/cache/kerbside-web ]; then
  cache_root=/var/cache/kerbside-web
else
  cache_root=${XDG_CACHE_HOME:-$HOME/.cache}/kerbside-web
fi
cache="$cache_root/$key"

if [ -f "$prefix/.key" ] && [ "$(cat "$prefix/.key")" = "$key" ]; then
  exit 0
fi

# One build at a time per key (two checkouts, or CI beside a session); the second then finds it done.
mkdir -p "$cache_root"
exec 9>"$cache_root/$key.lock"
flock 9

# Each library is stamped when built, so a run that failed half-way goes on from there.
if [ ! -f "$cache/done" ]; then
  echo "build-web-deps: building ${sources[*]} for the browser into $cache"
  start=$(date +%s)
  mkdir -p "$cache/src" "$cache/prefix"
  printf '%s\n' "$key_text" >"$cache/key.txt"
  # run LOG COMMAND...: the command's output goes to the library's log, shown in part when it fails.
  run() {
    local log=$1
    shift
    "$@" >>"$log" 2>&1 || { echo "build-web-deps: failed: $*; see $log" >&2; tail -20 "$log" >&2; exit 1; }
  }
  # Readable by apt's own download user, which otherwise warns and downloads as root.
  chmod 755 "$cache" "$cache/src"
  if [ ! -f "$cache/src/.fetched" ]; then
    (cd "$cache/src" && run "$cache/fetch.log" apt-get source -qq "${sources[@]}")
    touch "$cache/src/.fetched"
  fi
  dir_of() { find "$cache/src" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | awk 'NR == 1'; }
  P="$cache/prefix"
  # Optimised (Release) and without threads: the page is served without the headers they need.

  # SDL2, then SDL2_mixer on it. SDL's configure checks are most of the time (each one links a program
  # with emcc), so Bullet and SQLite build beside them.
  build_sdl() {
    local log="$cache/sdl.log"
    if [ ! -f "$cache/sdl.done" ]; then
      local sdl
      sdl=$(dir_of libsdl2)
      run "$log" emcmake cmake -S "$sdl" -B "$cache/b-sdl" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" \
        -DSDL_THREADS=OFF -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
      run "$log" cmake --build "$cache/b-sdl" -j "$jobs"
      run "$log" cmake --install "$cache/b-sdl"
      touch "$cache/sdl.done"
    fi
    if [ ! -f "$cache/mixer.done" ]; then
      local mixer
      mixer=$(dir_of libsdl2-mixer)
      log="$cache/mixer.log"
      run "$log" emcmake cmake -S "$mixer" -B "$cache/b-mixer" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" \
        -DCMAKE_PREFIX_PATH="$P" -DCMAKE_FIND_ROOT_PATH="$P" -DBUILD_SHARED_LIBS=OFF -DSDL2MIXER_SAMPLES=OFF \
        -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_WAVE=ON \
        -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF \
        -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF -DSDL2MIXER_WAVPACK=OFF
      run "$log" cmake --build "$cache/b-mixer" -j "$jobs"
      run "$log" cmake --install "$cache/b-mixer"
      touch "$cache/mixer.done"
    fi
  }

  build_bullet() {
    [ ! -f "$cache/bullet.done" ] || return 0
    local log="$cache/bullet.log" bullet
    bullet=$(dir_of bullet)
    run "$log" emcmake cmake -S "$bullet" -B "$cache/b-bullet" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$P" \
      -DBUILD_SHARED_LIBS=OFF -DINSTALL_LIBS=ON -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF \
      -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF -DBUILD_PYBULLET=OFF \
      -DBUILD_BULLET3=OFF -DUSE_GLUT=OFF -DUSE_GRAPHICAL_BENCHMARK=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF
    run "$log" cmake --build "$cache/b-bullet" -j "$jobs" --target BulletDynamics BulletCollision LinearMath
    mkdir -p "$P/include/bullet" "$P/lib"
    (cd "$bullet/src" && find . -name '*.h' -exec cp --parents {} "$P/include/bullet/" \;)
    find "$cache/b-bullet/src" -name 'lib*.a' -exec cp {} "$P/lib/" \;
    touch "$cache/bullet.done"
  }

  # SQLite as its one amalgamated file, generated by the source tree's own tools on this machine (they
  # need a host compiler and tclsh), then compiled for the browser: no threads, no extension loading,
  # the unix file layer that emscripten's file system serves.
  build_sqlite() {
    [ ! -f "$cache/sqlite.done" ] || return 0
    local log="$cache/sqlite.log" sqlite
    sqlite=$(dir_of sqlite3)
    mkdir -p "$cache/b-sqlite" "$P/lib" "$P/include"
    cd "$cache/b-sqlite"
    if [ -f "$sqlite/sqlite3.c" ]; then
      cp "$sqlite/sqlite3.c" "$sqlite/sqlite3.h" .
    else
      run "$log" env -u CC -u CFLAGS "$sqlite/configure" --disable-tcl
      run "$log" make -j "$jobs" sqlite3.c sqlite3.h
    fi
    run "$log" emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_DEFAULT_MEMSTATUS=0 \
      -c sqlite3.c -o sqlite3-web.o
    run "$log" emar rcs "$P/lib/libsqlite3.a" sqlite3-web.o
    cp sqlite3.h "$P/include/"
    touch "$cache/sqlite.done"
  }

  pids=()
  (build_sdl) & pids+=($!)
  (build_bullet) & pids+=($!)
  (build_sqlite) & pids+=($!)
  failed=0
  for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
  [ "$failed" = 0 ] || { echo "build-web-deps: a library failed to build (logs in $cache)" >&2; exit 1; }

  rm -rf "$cache/src" "$cache"/b-*
  echo "$(($(date +%s) - start))" >"$cache/seconds"
  touch "$cache/done"
  echo "build-web-deps: built in $(cat "$cache/seconds") s"
fi

echo "build-web-deps: the libraries from $cache (built there in $(cat "$cache/seconds" 2>/dev/null || echo "?") s)"
rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
cp -a "$cache/prefix" "$prefix"
echo "$key" >"$prefix/.key"
cp "$cache/key.txt" "$prefix/versions.txt"
