# Desktop tests of the real program under a virtual display (Vitest,
# WebKitWebDriver, X utilities). Uses the host build of 30-host-unit.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
build="$ROOT/build/host"
log_file="$RESULTS/50-desktop.build.log"
if ! { [[ -f "$build/build.ninja" ]] || cmake -S "$ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo; } >"$log_file" 2>&1 ||
   ! cmake --build "$build" -j4 --target lumivane >>"$log_file" 2>&1; then
  tail -40 "$log_file" >&2
  echo "0 1" > "$RESULTS/50-desktop"
  exit 1
fi
rm -f "$log_file"
cd "$ROOT/page"
LUMIVANE_PROGRAM="$build/host/lumivane" npx vitest run --config vitest.desktop.config.ts --reporter=default --reporter=json --outputFile.json="$RESULTS/desktop.json"
rc=$?
node "$ROOT/scripts/lib/vitest-counts.mjs" "$RESULTS/desktop.json" > "$RESULTS/50-desktop"
rm -f "$RESULTS/desktop.json"
exit $rc
