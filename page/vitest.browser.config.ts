import { defineConfig } from 'vitest/config';

// Browser tests drive headless Chromium against the built page (page/dist,
// see tests/browser/harness.ts); files run one at a time because each starts
// a browser of its own on a shared machine.
export default defineConfig({
  test: {
    include: ['tests/browser/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    testTimeout: 60_000,
    hookTimeout: 60_000,
  },
});
