import { describe, expect, it } from 'vitest';
import { fnv1aBase36, parseAgenda, splitAgendaLines } from './agenda.ts';
import { parseDurationSeconds, unitSeconds } from './duration.ts';

// A reference parse written with the format's literal patterns. It is
// quadratic on hostile input, which is why the engine scans by hand; here it
// checks that the scanners give exactly the patterns' results.
const reference = {
  token: /(\d+(?:\.\d+)?)\s*(hours?|hrs?|h|minutes?|mins?|m|seconds?|secs?|s)/gi,
  trailing: /((?:\d+(?:\.\d+)?\s*(?:hours?|hrs?|h|minutes?|mins?|m|seconds?|secs?|s)\s*)+)$/i,
  bulletPrefix: /^\s*(?:(?:[-*•–—]+)|(?:\d+[.)]))\s*/,
  bulletSplit: /\s+(?=[-•]\s+)/,
  labelTail: /[\s:–—-]+$/,

  duration(text: string): number | undefined {
    let sum = 0;
    let count = 0;
    for (const match of text.matchAll(this.token)) {
      sum += Number(match[1]) * unitSeconds(match[2]);
      count++;
    }
    return count > 0 && sum > 0 ? Math.round(sum) : undefined;
  },

  split(text: string): string[] {
    return text
      .replace(/\r\n/g, '\n')
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line !== '')
      .flatMap((line) => line.split(this.bulletSplit))
      .map((piece) => piece.replace(this.bulletPrefix, '').trim())
      .filter((piece) => piece !== '');
  },

  parse(text: string) {
    const items: { id: string; label: string; durationSeconds: number }[] = [];
    this.split(text).forEach((raw, rawIndex) => {
      const match = this.trailing.exec(raw);
      if (!match) return;
      const seconds = this.duration(match[1]);
      if (!seconds) return;
      const label = raw.slice(0, match.index).trim().replace(this.labelTail, '').trim();
      if (label === '') return;
      items.push({ id: `item-${rawIndex}-${fnv1aBase36(`${label}\u0000${seconds}`)}`, label, durationSeconds: seconds });
    });
    return items;
  },
};

// Small deterministic generator, so a failure can be replayed.
function mulberry32(seed: number): () => number {
  let a = seed >>> 0;
  return () => {
    a = (a + 0x6d2b79f5) >>> 0;
    let t = a;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

const alphabet = [
  ...'0123456789', '.', '.', ' ', ' ', ' ', '\t', '\n', '\r', '\u00a0', '\u3000',
  ...'hrsoumintecdHMSRIN', '-', '-', '\u2022', ':', '\u2013', '\u2014', '*', ')', ',',
  'a', 'x', 'K', '\u017F', '\u212A', '\u0131', '\u{1F600}',
];

function randomText(random: () => number, maxLength: number): string {
  const length = Math.floor(random() * (maxLength + 1));
  let text = '';
  for (let i = 0; i < length; i++) text += alphabet[Math.floor(random() * alphabet.length)];
  return text;
}

describe('the scanners agree with the literal patterns', () => {
  const random = mulberry32(20261215);
  const samples = Array.from({ length: 6000 }, (_, i) => randomText(random, i < 3000 ? 12 : 32));
  // Shapes that random text rarely hits.
  samples.push('1.5h', 'x1.5h', '1.2.3h', '5m5m5m.', '1 1 1 1m x', '12 34m', '5 . 5m', '- - 5m', '1)5m', 'a - \u2022 - b 5m');

  it('splitAgendaLines', () => {
    for (const text of samples) expect(splitAgendaLines(text), JSON.stringify(text)).toEqual(reference.split(text));
  });

  it('parseAgenda', () => {
    for (const text of samples) expect(parseAgenda(text), JSON.stringify(text)).toEqual(reference.parse(text));
  });

  it('parseDurationSeconds', () => {
    for (const text of samples) expect(parseDurationSeconds(text), JSON.stringify(text)).toBe(reference.duration(text));
  });

  it.each([
    ['tokens ending in a point', `Intro ${'5m'.repeat(1500)}.`],
    ['numbers ending in a word', `Intro ${'1 '.repeat(1500)}1m x`],
    ['a valid long run', `Intro ${'5m '.repeat(1500)}`],
    ['a long whitespace run', `A${' '.repeat(3000)}-x 5m`],
    ['a long label tail', `A${':'.repeat(3000)}b 5m`],
    ['a long digit run', `${'1'.repeat(3000)}x 5m`],
  ])('on a long line: %s', (_name, text) => {
    expect(parseAgenda(text)).toEqual(reference.parse(text));
    expect(parseDurationSeconds(text)).toBe(reference.duration(text));
  });
});
