#!/usr/bin/env bash
# Builds the page, the program (Release, build/bench), its still-frames
# variant (build/bench-still), the program with the floor page
# (build/bench-floor, from scripts/bench/floor), the program with the
# one-render page (build/bench-one-render, from page/bench/one-render) and
# the first-paint probe,
# then prints the host benchmark (see bench-host.mjs). Takes about an
# hour; LUMIVANE_BENCH_QUICK=1 about half an hour.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$ROOT"
ensure_apt_packages base host desktop bench
ensure_node_modules
build_page

# Each step's output goes to a log; a failing step shows the log's tail.
logs="$ROOT/build/bench-logs"
mkdir -p "$logs"
step() {
  local name=$1
  shift
  if ! "$@" >"$logs/$name.log" 2>&1; then
    tail -40 "$logs/$name.log" >&2
    log "$name failed (whole log: $logs/$name.log)"
    exit 1
  fi
}

build="$ROOT/build/bench"
log "building the program (Release, $build)"
[[ -f "$build/build.ninja" ]] || step configure cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
step build cmake --build "$build" -j3 --target lumivane

# The program around a benchmark page built from page/bench/<config>.
build_variant() {
  local name=$1 config=$2 dir=$3
  step "$name-page" bash -c 'cd page && npx vite build --config "$1" --outDir "$2" --emptyOutDir' - "$config" "$dir/page"
  [[ -f "$dir/build.ninja" ]] ||
    step "configure-$name" cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVANE_PAGE_DIST="$dir/page"
  step "build-$name" cmake --build "$dir" -j3 --target lumivane
}

still="$ROOT/build/bench-still"
log "building the still-frames variant ($still)"
build_variant still bench/still-frames.config.ts "$still"

floor="$ROOT/build/bench-floor"
log "building the program with the floor page ($floor)"
[[ -f "$floor/build.ninja" ]] ||
  step configure-floor cmake -S "$ROOT" -B "$floor" -G Ninja -DCMAKE_BUILD_TYPE=Release -DLUMIVANE_PAGE_DIST="$ROOT/scripts/bench/floor"
step build-floor cmake --build "$floor" -j3 --target lumivane

one="$ROOT/build/bench-one-render"
log "building the program with the one-render page ($one)"
build_variant one-render bench/one-render.config.ts "$one"

step probe cc -O2 -Wall -Wextra -o "$build/first-paint" scripts/bench/first-paint.c -lXdamage -lX11

log "measuring"
exec node "$ROOT/scripts/bench-host.mjs" "$build/host/lumivane" "$still/host/lumivane" "$floor/host/lumivane" \
  "$one/host/lumivane" "$ROOT/page/dist" \
  "$build/first-paint" "$build/host/assets/lumivane_page_assets.cpp"
