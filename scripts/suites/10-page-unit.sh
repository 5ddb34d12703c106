# Engine and view unit tests (Vitest, jsdom).
source "$(dirname "${BASH_SOURCE[0]}")/../lib/common.sh"
cd "$ROOT/page"
npx vitest run --config vitest.config.ts --reporter=default --reporter=json --outputFile.json="$RESULTS/page-unit.json"
rc=$?
node "$ROOT/scripts/lib/vitest-counts.mjs" "$RESULTS/page-unit.json" > "$RESULTS/10-page-unit"
rm -f "$RESULTS/page-unit.json"
exit $rc
