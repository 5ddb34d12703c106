# Browser tests of the built page (Vitest, playwright-core, Debian's
# Chromium). scripts/test builds the page before the suites run.
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
cd "$ROOT/page"
npx vitest run --config vitest.browser.config.ts --reporter=default --reporter=json --outputFile.json="$RESULTS/page-browser.json"
rc=$?
node "$ROOT/scripts/lib/vitest-counts.mjs" "$RESULTS/page-browser.json" > "$RESULTS/20-page-browser"
rm -f "$RESULTS/page-browser.json"
exit $rc
