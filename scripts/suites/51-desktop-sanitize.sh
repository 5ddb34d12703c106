# Row: desktop, a short pass under ASan+UBSan
# The whole program built with AddressSanitizer and UndefinedBehaviorSanitizer
# (without the vptr check, which misreads the web engine's objects), run
# through one short desktop pass (page/tests/desktop/sanitize-pass.test.ts);
# any sanitizer report fails it.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/vitest.sh"
build="$ROOT/build/host-sanitize-program"
if ! build_program "$build" -DCMAKE_BUILD_TYPE=Debug -DLUMIVANE_SANITIZE=ON; then
  echo "0 1 0" >"$RESULTS/51-desktop-sanitize"
  exit 1
fi
LUMIVANE_SANITIZE_PASS=1 LUMIVANE_PROGRAM="$build/host/lumivane" \
  run_vitest_suite 51-desktop-sanitize vitest.desktop.config.ts
