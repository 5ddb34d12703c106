import { describe, expect, it } from 'vitest';
import { itemStartSeconds, positionAt, sumDurations, type TimelinePosition } from './position.ts';

const items = (...durations: number[]) => durations.map((durationSeconds) => ({ durationSeconds }));
const agenda = items(300, 1200, 600);

describe('sumDurations', () => {
  it.each([
    [[], 0],
    [[300], 300],
    [[300, 1200, 600], 2100],
  ])('of %j is %i', (durations, total) => {
    expect(sumDurations(items(...durations))).toBe(total);
  });
});

describe('itemStartSeconds', () => {
  it.each([
    [-1, 0],
    [0, 0],
    [1, 300],
    [2, 1500],
    [3, 2100],
    [10, 2100],
  ])('of index %i is %i', (index, start) => {
    expect(itemStartSeconds(agenda, index)).toBe(start);
  });

  it('is 0 for any index of an empty list', () => {
    expect([-1, 0, 5].map((index) => itemStartSeconds([], index))).toEqual([0, 0, 0]);
  });
});

describe('positionAt', () => {
  const position = (
    currentIndex: number,
    elapsedSeconds: number,
    totalSeconds: number,
    currentElapsedSeconds: number,
    currentRemainingSeconds: number,
    progress: number,
    isComplete: boolean,
  ): TimelinePosition => ({
    currentIndex, elapsedSeconds, totalSeconds, currentElapsedSeconds, currentRemainingSeconds, progress, isComplete,
  });
  const empty = position(-1, 0, 0, 0, 0, 0, false);
  const complete = position(2, 2100, 2100, 600, 0, 1, true);

  it.each<[string, { durationSeconds: number }[], number, TimelinePosition]>([
    ['no items at 0', [], 0, empty],
    ['no items at 50', [], 50, empty],
    ['no items below 0', [], -5, empty],
    ['at 0 the first item', agenda, 0, position(0, 0, 2100, 0, 300, 0, false)],
    ['just before a boundary', agenda, 299.5, position(0, 299.5, 2100, 299.5, 0.5, 299.5 / 2100, false)],
    ['at a boundary the later item', agenda, 300, position(1, 300, 2100, 0, 1200, 300 / 2100, false)],
    ['inside the last item', agenda, 2000, position(2, 2000, 2100, 500, 100, 2000 / 2100, false)],
    ['at the end: complete', agenda, 2100, complete],
    ['past the end: as at the end', agenda, 5000, complete],
    ['below 0: as at 0', agenda, -12, position(0, 0, 2100, 0, 300, 0, false)],
    ['not a number: as at 0', agenda, Number.NaN, position(0, 0, 2100, 0, 300, 0, false)],
  ])('%s', (_name, list, elapsed, expected) => {
    const result = positionAt(list, elapsed);
    expect(result).toEqual(expected);
    expect(Object.keys(result)).toEqual(Object.keys(empty));
  });

  it('moves to a later item when the current one shrinks below the elapsed value', () => {
    expect(positionAt(agenda, 1000).currentIndex).toBe(1);
    const shortened = positionAt(items(300, 500, 600), 1000);
    expect(shortened).toEqual(position(2, 1000, 1400, 200, 400, 1000 / 1400, false));
  });

  it('keeps its invariants at every second of a timeline', () => {
    const list = items(7, 1, 30, 2);
    const total = sumDurations(list);
    for (let t = -2; t <= total + 2; t += 0.25) {
      const p = positionAt(list, t);
      const duration = list[p.currentIndex].durationSeconds;
      expect(p.currentElapsedSeconds + p.currentRemainingSeconds).toBe(duration);
      expect(p.elapsedSeconds).toBe(itemStartSeconds(list, p.currentIndex) + p.currentElapsedSeconds);
      expect(p.isComplete).toBe(p.progress === 1);
      if (!p.isComplete) expect(p.currentRemainingSeconds).toBeGreaterThan(0);
    }
  });
});
