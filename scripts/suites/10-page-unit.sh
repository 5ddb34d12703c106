# Row: page unit
# Engine and view unit tests (Vitest, jsdom).
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/vitest.sh"
run_vitest_suite 10-page-unit vitest.config.ts
