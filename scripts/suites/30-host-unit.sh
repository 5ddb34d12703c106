# Row: host unit
# Host unit tests (GoogleTest through CTest).
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/ctest.sh"
run_ctest_suite 30-host-unit "$ROOT/build/host" -DCMAKE_BUILD_TYPE=RelWithDebInfo
