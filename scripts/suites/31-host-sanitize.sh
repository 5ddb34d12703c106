# Row: host unit, again under ASan+UBSan
# Host unit tests (no GTK program) built with AddressSanitizer and
# UndefinedBehaviorSanitizer.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/ctest.sh"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
run_ctest_suite 31-host-sanitize "$ROOT/build/host-sanitize" -DCMAKE_BUILD_TYPE=Debug -DLUMIVANE_UNIT_ONLY=ON -DLUMIVANE_SANITIZE=ON
