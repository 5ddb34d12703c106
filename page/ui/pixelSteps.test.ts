import { describe, expect, it } from 'vitest';
import { devicePixels, snapFraction } from './pixelSteps.ts';

describe('snapFraction', () => {
  it.each([
    { fraction: 0.1234, steps: 200, expected: 0.125 },
    { fraction: 0.1224, steps: 200, expected: 0.12 },
    { fraction: 0, steps: 37, expected: 0 },
    { fraction: 1, steps: 37, expected: 1 },
    { fraction: 0.999, steps: 10, expected: 1 },
    // Unknown steps leave the fraction as it is.
    { fraction: 0.1234, steps: 0, expected: 0.1234 },
    { fraction: 0.1234, steps: Number.NaN, expected: 0.1234 },
    { fraction: 0.1234, steps: Number.POSITIVE_INFINITY, expected: 0.1234 },
  ])('$fraction in $steps steps is $expected', ({ fraction, steps, expected }) => {
    expect(snapFraction(fraction, steps)).toBeCloseTo(expected, 12);
  });
});

describe('devicePixels', () => {
  it.each([
    { css: 300, ratio: 1, expected: 300 },
    { css: 300, ratio: 2, expected: 600 },
    { css: 299.6, ratio: 1.5, expected: 449 },
    { css: 0.2, ratio: 1, expected: 1 },
    { css: -5, ratio: 1, expected: 1 },
    { css: 300, ratio: 0, expected: 300 },
    { css: 300, ratio: Number.NaN, expected: 300 },
  ])('$css CSS px at $ratio are $expected', ({ css, ratio, expected }) => {
    expect(devicePixels(css, ratio)).toBe(expected);
  });
});
