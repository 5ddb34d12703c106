# Row: desktop, the real program
# Desktop tests of the real program under a virtual display (Vitest,
# WebKitWebDriver, X utilities). Uses the host build of 30-host-unit.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/vitest.sh"
if ! build_program; then
  echo "0 1 0" >"$RESULTS/50-desktop"
  exit 1
fi
LUMIVANE_PROGRAM="$ROOT/build/host/host/lumivane" run_vitest_suite 50-desktop vitest.desktop.config.ts
