import { defineConfig } from 'vitest/config';

// Desktop tests drive the real program under a virtual display of their
// own (see tests/desktop/harness.ts); files run one at a time so that the
// program's start-up is not starved on a shared machine.
export default defineConfig({
  test: {
    include: ['tests/desktop/**/*.test.ts'],
    environment: 'node',
    fileParallelism: false,
    // Pointer input reaches a starved web view late or out of step on a
    // loaded machine; a test that fails that way gets another start.
    retry: 2,
    testTimeout: 90_000,
    hookTimeout: 60_000,
  },
});
