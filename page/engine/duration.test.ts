import { describe, expect, it } from 'vitest';
import type { AgendaItem } from './agenda.ts';
import { formatAgenda, formatClock, formatDuration, parseDurationSeconds, unitSeconds } from './duration.ts';

describe('unitSeconds', () => {
  it.each([
    ['h', 3600], ['hr', 3600], ['HRS', 3600], ['Hour', 3600], ['hours', 3600],
    ['m', 60], ['MIN', 60], ['mins', 60], ['minute', 60], ['Minutes', 60],
    ['s', 1], ['sec', 1], ['secs', 1], ['second', 1], ['SECONDS', 1],
  ])('%s is %i seconds', (word, seconds) => {
    expect(unitSeconds(word)).toBe(seconds);
  });
});

describe('parseDurationSeconds', () => {
  it.each<[string, number | undefined]>([
    ['20m', 1200],
    ['1h 30m', 5400],
    ['1h30m', 5400],
    ['90 min', 5400],
    ['1.5h', 5400],
    ['1.1h', 3960],
    ['5m5s', 305],
    ['2 hours', 7200],
    ['10 Sec', 10],
    ['1 hour and 30 minutes', 5400],
    ['about 10 mins', 600],
    ['5 months', 300],
    ['5ms', 300],
    ['2 hours 30', 7200],
    ['0.5s', 1],
    ['0.4s', 0],
    ['2.5s', 3],
    ['0m', undefined],
    ['abc', undefined],
    ['', undefined],
    ['3 HRS', 10800],
    ['1.2.3h', 8280], // "2.3h": the first number has no unit, the next starts inside it
    ['1.h', undefined], // a point without digits ends the number
    ['12 34m', 2040],
  ])('%j gives %j', (text, seconds) => {
    expect(parseDurationSeconds(text)).toBe(seconds);
  });

  it.each<[string, string, number | undefined]>([
    ['LONG S after a number', '5\u017F', undefined],
    ['LONG S starting "sec"', '5 \u017Fec', undefined],
    ['KELVIN SIGN', '5 \u212A', undefined],
    ['DOTLESS I inside "min" leaves only "m"', '5 m\u0131n', 300],
  ])('folds ASCII letters only: %s', (_name, text, seconds) => {
    expect(parseDurationSeconds(text)).toBe(seconds);
  });

  it('reads every written duration back unchanged', () => {
    const samples = [1, 2, 59, 60, 61, 119, 3599, 3600, 3601, 3661, 5400, 86399, 86400, 90000, 359999, 1234567];
    for (let n = 1; n <= 4000; n++) samples.push(n);
    for (const n of samples) expect(parseDurationSeconds(formatDuration(n))).toBe(n);
  });
});

describe('formatDuration', () => {
  it.each([
    [0, '0s'],
    [45, '45s'],
    [60, '1m'],
    [90, '1m 30s'],
    [3600, '1h'],
    [3605, '1h 5s'],
    [3661, '1h 1m 1s'],
    [5400, '1h 30m'],
    [90000, '25h'],
    [59.5, '1m'],
    [-3, '0s'],
    [-0.4, '0s'],
    [0.4, '0s'],
  ])('%d gives %j', (seconds, text) => {
    expect(formatDuration(seconds)).toBe(text);
  });
});

describe('formatAgenda', () => {
  const item = (label: string, durationSeconds: number): AgendaItem => ({ id: 'x', label, durationSeconds });
  it.each<[string, AgendaItem[], string]>([
    ['no items', [], ''],
    ['one item', [item('Deep work', 1200)], 'Deep work 20m'],
    ['several items', [item('Intro', 300), item('Read', 9000), item('Gap', 30)], 'Intro 5m\nRead 2h 30m\nGap 30s'],
  ])('%s', (_name, items, text) => {
    expect(formatAgenda(items)).toBe(text);
  });
});

describe('formatClock', () => {
  it.each([
    [0, '00:00'],
    [0.2, '00:01'],
    [59.01, '01:00'],
    [61, '01:01'],
    [599, '09:59'],
    [3599, '59:59'],
    [3599.01, '1:00:00'],
    [3599.5, '1:00:00'],
    [3661, '1:01:01'],
    [36000, '10:00:00'],
    [360000, '100:00:00'],
    [-5, '00:00'],
    [-0.5, '00:00'],
  ])('%d gives %j', (seconds, text) => {
    expect(formatClock(seconds)).toBe(text);
  });
});
