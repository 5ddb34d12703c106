import { defineConfig } from 'vitest/config';

export default defineConfig({
  test: {
    include: ['engine/**/*.test.ts', 'ui/**/*.test.{ts,tsx}'],
    environment: 'jsdom',
  },
});
