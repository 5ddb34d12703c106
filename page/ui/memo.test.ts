import { describe, expect, it } from 'vitest';
import { Kept } from './memo.ts';

describe('Kept', () => {
  const item = { id: 'a' };
  it.each([
    { name: 'the first call', calls: [[1, 'x']], changed: [true] },
    { name: 'the same inputs', calls: [[1, 'x'], [1, 'x']], changed: [true, false] },
    { name: 'one input more', calls: [[1], [1, undefined], [1, 'x']], changed: [true, false, true] },
    { name: 'the last of ten inputs', calls: [[0, 1, 2, 3, 4, 5, 6, 7, 8, 9], [0, 1, 2, 3, 4, 5, 6, 7, 8, 10]], changed: [true, true] },
    { name: 'an equal object that is another one', calls: [[item], [{ id: 'a' }], [{ id: 'a' }]], changed: [true, true, true] },
    { name: 'the same object', calls: [[item], [item]], changed: [true, false] },
    { name: 'a value back to an earlier one', calls: [[1], [2], [1]], changed: [true, true, true] },
  ])('tells a change after $name', ({ calls, changed }) => {
    const kept = new Kept<number>();
    expect(calls.map((inputs) => kept.changed(...inputs))).toEqual(changed);
  });

  it('forgets its inputs and its value when cleared', () => {
    const kept = new Kept<string>();
    kept.changed(1);
    kept.value = 'made';
    kept.clear();
    expect(kept.value).toBeUndefined();
    expect(kept.changed(1)).toBe(true);
  });
});
