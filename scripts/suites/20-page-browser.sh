# Row: page in the browser
# Browser tests of the built page (Vitest, playwright-core, Debian's
# Chromium). scripts/test builds the page before the suites run.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
source "$ROOT/scripts/lib/vitest.sh"
run_vitest_suite 20-page-browser vitest.browser.config.ts
