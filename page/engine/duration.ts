import type { AgendaItem } from './agenda.ts';
import { asciiLower, isDigit, isWhitespace } from './text.ts';

// Unit words in the order a match prefers them: within each family the
// longer word first, so "hours" wins over "hour" and "h".
const unitWords = [
  'hours', 'hour', 'hrs', 'hr', 'h',
  'minutes', 'minute', 'mins', 'min', 'm',
  'seconds', 'second', 'secs', 'sec', 's',
] as const;

/** Seconds per unit, decided by the word's first letter (ASCII case only). */
export function unitSeconds(word: string): number {
  const first = asciiLower(word.charCodeAt(0));
  if (first === 0x68) return 3600;
  if (first === 0x6d) return 60;
  return 1;
}

function unitLengthAt(text: string, at: number): number {
  for (const word of unitWords) {
    if (at + word.length > text.length) continue;
    let k = 0;
    while (k < word.length && asciiLower(text.charCodeAt(at + k)) === word.charCodeAt(k)) k++;
    if (k === word.length) return word.length;
  }
  return 0;
}

export interface DurationToken {
  number: string;
  unit: string;
  /** Index just past the unit word. */
  end: number;
}

/**
 * Every duration token in turn, each search going on behind the previous
 * token. A failed start skips its whole digit run: every later start inside
 * that run sees the same run end and fails the same way, so the scan stays
 * linear where a backtracking search would be quadratic.
 */
export function* durationTokens(text: string): Generator<DurationToken> {
  const n = text.length;
  let i = 0;
  while (i < n) {
    if (!isDigit(text.charCodeAt(i))) {
      i++;
      continue;
    }
    const start = i;
    let intEnd = i + 1;
    while (intEnd < n && isDigit(text.charCodeAt(intEnd))) intEnd++;
    let numEnd = intEnd;
    if (text.charCodeAt(intEnd) === 0x2e && isDigit(text.charCodeAt(intEnd + 1))) {
      numEnd = intEnd + 2;
      while (numEnd < n && isDigit(text.charCodeAt(numEnd))) numEnd++;
    }
    let unitStart = numEnd;
    while (unitStart < n && isWhitespace(text.charCodeAt(unitStart))) unitStart++;
    const unitLength = unitLengthAt(text, unitStart);
    if (unitLength === 0) {
      i = intEnd;
      continue;
    }
    const end = unitStart + unitLength;
    yield { number: text.slice(start, numEnd), unit: text.slice(unitStart, end), end };
    i = end;
  }
}

/** The sum of every token in the text, rounded; nothing when no token or a sum of 0. */
export function parseDurationSeconds(text: string): number | undefined {
  let sum = 0;
  let count = 0;
  for (const token of durationTokens(text)) {
    sum += Number(token.number) * unitSeconds(token.unit);
    count++;
  }
  if (count > 0 && sum > 0) return Math.round(sum);
  return undefined;
}

function splitClock(t: number): [number, number, number] {
  return [Math.floor(t / 3600), Math.floor((t % 3600) / 60), t % 60];
}

/** "1h 30m" style; whole seconds, halves rounded upward, never negative. */
export function formatDuration(seconds: number): string {
  const [h, m, s] = splitClock(Math.max(0, Math.round(seconds)));
  const parts: string[] = [];
  if (h !== 0) parts.push(`${h}h`);
  if (m !== 0) parts.push(`${m}m`);
  if (s !== 0 || parts.length === 0) parts.push(`${s}s`);
  return parts.join(' ');
}

export function formatAgenda(items: readonly AgendaItem[]): string {
  return items.map((item) => `${item.label} ${formatDuration(item.durationSeconds)}`).join('\n');
}

function twoDigits(value: number): string {
  return String(value).padStart(2, '0');
}

/** "mm:ss" or "h:mm:ss"; a started second counts as a whole one. */
export function formatClock(seconds: number): string {
  const [h, m, s] = splitClock(Math.max(0, Math.ceil(seconds)));
  return h > 0 ? `${h}:${twoDigits(m)}:${twoDigits(s)}` : `${twoDigits(m)}:${twoDigits(s)}`;
}
