#!/usr/bin/env bash
# Builds the page and the program, then prints the host benchmark figures
# (see bench-host.mjs). Takes about two minutes.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/lib/common.sh"
cd "$ROOT"
ensure_apt_packages base host desktop
ensure_node_modules
build_page
build="$ROOT/build/bench"
[[ -f "$build/build.ninja" ]] || cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j4 --target lumivane >/dev/null
exec node "$ROOT/scripts/bench-host.mjs" "$build/host/lumivane" "$ROOT/page/dist" "$build/host/assets/page_assets.cpp"
