# Row: counting what ran
# The suites' counts of passed, failed and skipped tests, read from real
# runs of CTest and Vitest on small fixtures with each kind of outcome.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/ctest.sh"
source "$ROOT/scripts/lib/vitest.sh"
name=06-result-counts
sandbox="$(mktemp -d)"
trap 'rm -rf "$sandbox"' EXIT
mkdir "$sandbox/results"
passed=0 failed=0

# check DESCRIPTION EXPECTED FILE: one case, passed when FILE holds EXPECTED.
check() {
  local got
  got="$(cat "$3" 2>/dev/null)"
  if [[ $got == "$2" ]]; then
    passed=$((passed + 1))
    echo "ok - $1"
  else
    failed=$((failed + 1))
    echo "not ok - $1: \"$got\", not \"$2\""
  fi
}

# CTest: a pass, a failure, GTEST_SKIP, a disabled test, a skip by return
# code and a missing executable (CTest counts that one failed).
fixture="$sandbox/ctest"
mkdir -p "$fixture"
cat >"$fixture/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(counts CXX)
find_package(GTest REQUIRED)
enable_testing()
include(GoogleTest)
add_executable(cases cases.cpp)
target_link_libraries(cases GTest::gtest_main)
gtest_discover_tests(cases)
add_test(NAME skipped_by_status COMMAND sh -c "exit 77")
set_tests_properties(skipped_by_status PROPERTIES SKIP_RETURN_CODE 77)
add_test(NAME missing_program COMMAND "${CMAKE_BINARY_DIR}/no-such-program")
CMAKE
cat >"$fixture/cases.cpp" <<'CPP'
#include <gtest/gtest.h>
TEST(Counts, Passes) {}
TEST(Counts, Fails) { FAIL() << "as it should"; }
TEST(Counts, SkipsItself) { GTEST_SKIP() << "as it should"; }
TEST(Counts, DISABLED_IsOff) {}
CPP
(ROOT="$fixture" RESULTS="$sandbox/results" run_ctest_suite ctest "$fixture/build") >"$sandbox/ctest.out" 2>&1
check "CTest: 1 passed, 2 failed, 3 skipped" "1 2 3" "$sandbox/results/ctest"

# Vitest: a pass, a failure, three kinds of skip, a todo and a file that
# does not load (one failure).
mkdir -p "$sandbox/vitest"
echo 'export default { test: { include: ["*.test.ts"] } };' >"$sandbox/vitest/vitest.config.mjs"
cat >"$sandbox/vitest/cases.test.ts" <<'TS'
import { describe, expect, it } from 'vitest';
it('passes', () => {});
it('fails', () => expect(1).toBe(2));
it.skip('is skipped', () => {});
it.skipIf(true)('is skipped by a condition', () => {});
describe.skip('a skipped block', () => it('inside', () => {}));
it.todo('is still to do');
TS
echo "throw new Error('does not load');" >"$sandbox/vitest/broken.test.ts"
(RESULTS="$sandbox/results" run_vitest_suite vitest "$sandbox/vitest/vitest.config.mjs" --root "$sandbox/vitest") >"$sandbox/vitest.out" 2>&1
check "Vitest: 1 passed, 2 failed, 4 skipped" "1 2 4" "$sandbox/results/vitest"

echo "$passed $failed 0" >"$RESULTS/$name"
# What the runs printed, to see why a count is off.
((failed == 0)) || { tail -n 30 "$sandbox"/*.out >&2; exit 1; }
