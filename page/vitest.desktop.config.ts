import { configDefaults, defineConfig } from 'vitest/config';

// The short pass of the sanitizer build runs on its own
// (scripts/suites/51-desktop-sanitize.sh sets the variable).
const SANITIZE_PASS = 'tests/desktop/sanitize-pass.test.ts';
const sanitizePass = process.env.LUMIVANE_SANITIZE_PASS === '1';

// Desktop tests drive the real program under a virtual display of their
// own (see tests/desktop/harness.ts); files run one at a time so that the
// program's start-up is not starved on a shared machine.
export default defineConfig({
  test: {
    include: sanitizePass ? [SANITIZE_PASS] : ['tests/desktop/**/*.test.ts'],
    exclude: sanitizePass ? configDefaults.exclude : [...configDefaults.exclude, SANITIZE_PASS],
    environment: 'node',
    fileParallelism: false,
    // Pointer input reaches a starved web view late or out of step on a
    // loaded machine; a test that fails that way gets another start. Not the
    // sanitizer pass: a report that a second start happens not to make
    // still fails it.
    retry: sanitizePass ? 0 : 2,
    testTimeout: 90_000,
    hookTimeout: 60_000,
  },
});
