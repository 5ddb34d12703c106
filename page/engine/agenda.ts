import { parseDurationSeconds } from './duration.ts';
import { asciiLower, isDigit, isWhitespace } from './text.ts';
import { fnv1a, unsignedBase36 } from './hash.ts';

export interface AgendaItem {
  readonly id: string;
  readonly label: string;
  readonly durationSeconds: number;
}

// --- Trailing duration run -------------------------------------------------
//
// A raw item ends in a run of duration tokens (number, optional whitespace,
// unit word, optional whitespace; tokens may touch). The run starts at the
// leftmost position from which such a chain reaches the end. The scanner
// reads the text backwards through a small automaton of the reversed token,
// so every character is looked at once, whatever the input.

interface UnitNode {
  readonly next: Map<number, UnitNode>;
  terminal: boolean;
}

function unitNode(): UnitNode {
  return { next: new Map(), terminal: false };
}

// The unit words spelled backwards, as a trie.
const reversedUnits: UnitNode = (() => {
  const root = unitNode();
  const words = ['h', 'hr', 'hrs', 'hour', 'hours', 'm', 'min', 'mins', 'minute', 'minutes',
    's', 'sec', 'secs', 'second', 'seconds'];
  for (const word of words) {
    let node = root;
    for (let k = word.length - 1; k >= 0; k--) {
      const code = word.charCodeAt(k);
      let child = node.next.get(code);
      if (!child) {
        child = unitNode();
        node.next.set(code, child);
      }
      node = child;
    }
    node.terminal = true;
  }
  return root;
})();

/** Index where the trailing duration run begins, or -1 when there is none. */
export function trailingDurationStart(text: string): number {
  // States, read right to left:
  //   afterUnit  - in a token's trailing whitespace, or just before its unit's last letter
  //   unit       - partway through a unit word (at most one can be active)
  //   beforeUnit - in the whitespace between number and unit
  //   digits     - in the number's last digit group (a token may begin here)
  //   point      - just read the decimal point
  //   intDigits  - in the integer digits before a point (a token may begin here)
  let afterUnit = true;
  let unit: UnitNode | undefined;
  let beforeUnit = false;
  let digits = false;
  let point = false;
  let intDigits = false;
  let start = -1;
  for (let i = text.length - 1; i >= 0; i--) {
    const code = text.charCodeAt(i);
    const space = isWhitespace(code);
    const digit = isDigit(code);
    const letter = asciiLower(code);
    let nextUnit: UnitNode | undefined;
    if (letter >= 0) nextUnit = (afterUnit ? reversedUnits : unit)?.next.get(letter);
    const nextBeforeUnit: boolean = (beforeUnit && space) || nextUnit?.terminal === true;
    const nextDigits: boolean = (beforeUnit || digits) && digit;
    const nextPoint: boolean = digits && code === 0x2e;
    const nextIntDigits: boolean = (point || intDigits) && digit;
    if (nextDigits || nextIntDigits) start = i;
    // A complete number closes a token; the previous token may end right here.
    afterUnit = (afterUnit && space) || nextDigits || nextIntDigits;
    unit = nextUnit;
    beforeUnit = nextBeforeUnit;
    digits = nextDigits;
    point = nextPoint;
    intDigits = nextIntDigits;
    if (!afterUnit && !unit && !beforeUnit && !digits && !point) break;
  }
  return start;
}

// --- Splitting into raw items ----------------------------------------------

function isBulletSplitMarker(code: number): boolean {
  return code === 0x2d || code === 0x2022; // "-" "•"
}

function isBulletRunChar(code: number): boolean {
  // "-" "*" "•" "–" "—"
  return code === 0x2d || code === 0x2a || code === 0x2022 || code === 0x2013 || code === 0x2014;
}

// Splits before every whitespace run that is followed by "-" or "•" and
// whitespace; the run goes, the marker stays with the next piece.
function splitAtBullets(line: string): string[] {
  const pieces: string[] = [];
  const n = line.length;
  let from = 0;
  let i = 0;
  while (i < n) {
    if (!isWhitespace(line.charCodeAt(i))) {
      i++;
      continue;
    }
    let j = i + 1;
    while (j < n && isWhitespace(line.charCodeAt(j))) j++;
    if (isBulletSplitMarker(line.charCodeAt(j)) && isWhitespace(line.charCodeAt(j + 1))) {
      pieces.push(line.slice(from, i));
      from = j;
    }
    i = j;
  }
  pieces.push(line.slice(from));
  return pieces;
}

// Removes one leading marker: a run of bullet characters, or digits and "." or ")".
function removeBulletPrefix(piece: string): string {
  const n = piece.length;
  let i = 0;
  while (i < n && isWhitespace(piece.charCodeAt(i))) i++;
  const first = piece.charCodeAt(i);
  if (isBulletRunChar(first)) {
    while (i < n && isBulletRunChar(piece.charCodeAt(i))) i++;
  } else if (isDigit(first)) {
    while (i < n && isDigit(piece.charCodeAt(i))) i++;
    const after = piece.charCodeAt(i);
    if (after !== 0x2e && after !== 0x29) return piece;
    i++;
  } else {
    return piece;
  }
  while (i < n && isWhitespace(piece.charCodeAt(i))) i++;
  return piece.slice(i);
}

export function splitAgendaLines(text: string): string[] {
  const rawItems: string[] = [];
  for (const line of text.replace(/\r\n/g, '\n').split('\n')) {
    const trimmed = line.trim();
    if (trimmed === '') continue;
    for (const piece of splitAtBullets(trimmed)) {
      const raw = removeBulletPrefix(piece).trim();
      if (raw !== '') rawItems.push(raw);
    }
  }
  return rawItems;
}

// --- Items -----------------------------------------------------------------

function isLabelTailChar(code: number): boolean {
  // whitespace ":" "–" "—" "-"
  return isWhitespace(code) || code === 0x3a || code === 0x2013 || code === 0x2014 || code === 0x2d;
}

function removeLabelTail(label: string): string {
  let end = label.length;
  while (end > 0 && isLabelTailChar(label.charCodeAt(end - 1))) end--;
  return label.slice(0, end);
}

export function fnv1aBase36(text: string): string {
  return unsignedBase36(fnv1a(text));
}

export function parseAgenda(text: string): AgendaItem[] {
  const items: AgendaItem[] = [];
  splitAgendaLines(text).forEach((raw, rawIndex) => {
    const runStart = trailingDurationStart(raw);
    if (runStart < 0) return;
    const durationSeconds = parseDurationSeconds(raw.slice(runStart));
    if (!durationSeconds) return;
    const label = removeLabelTail(raw.slice(0, runStart).trim()).trim();
    if (label === '') return;
    const id = `item-${rawIndex}-${fnv1aBase36(`${label}\u0000${durationSeconds}`)}`;
    items.push(Object.freeze({ id, label, durationSeconds }));
  });
  return items;
}
