import { describe, expect, it } from 'vitest';
import { fnv1aBase36, parseAgenda, splitAgendaLines } from './agenda.ts';
import { fnv1a, unsignedBase36 } from './hash.ts';

const pairs = (text: string) => parseAgenda(text).map((item) => [item.label, item.durationSeconds]);

describe('fnv1aBase36', () => {
  it.each([
    ['a', 3826002220, '1r9wi7g'],
    ['', 2166136261, 'ztntfp'],
  ])('hashes %j to %i, written %s', (text, hash, written) => {
    expect(fnv1a(text)).toBe(hash);
    expect(fnv1aBase36(text)).toBe(written);
  });

  it.each([
    [4294967295, '1z141z3'],
    [0, '0'],
    [35, 'z'],
    [36, '10'],
  ])('writes %i in base 36 as %s', (value, written) => {
    expect(unsignedBase36(value)).toBe(written);
  });

  it('hashes both surrogate code units of a character outside the BMP', () => {
    // U+1F600 is the code units D83D DE00; a hash of the code point alone would differ.
    const byUnits = [0xd83d, 0xde00].reduce((h, c) => Math.imul(h ^ c, 0x01000193) >>> 0, 0x811c9dc5);
    expect(fnv1a('\u{1F600}')).toBe(byUnits);
    expect(fnv1a('\u{1F600}')).not.toBe(fnv1a('\uD83D'));
  });
});

describe('item ids', () => {
  it.each([
    ['Welcome & context 5m', 0, 'Welcome & context', 300, 'item-0-2u361f'],
    ['Deep work 20m', 1, 'Deep work', 1200, 'item-1-mkebj7'],
    ['Review 10m', 2, 'Review', 600, 'item-2-1yadgbb'],
    ['Wrap up 5m', 3, 'Wrap up', 300, 'item-3-c7fgxb'],
  ])('default agenda line %j (raw index %i)', (line, index, label, durationSeconds, id) => {
    const text = 'Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m';
    expect(parseAgenda(text)[index]).toEqual({ id, label, durationSeconds });
    expect(text.split('\n')[index]).toBe(line);
  });

  it.each([
    ['a dropped line counts', 'Notes\nIntro 5m', 'item-1-v0384w'],
    ['empty lines do not count', '\n\nIntro 5m', 'item-0-v0384w'],
    ['lines of spaces and a final line feed do not count', '   \n\t\nIntro 5m\n', 'item-0-v0384w'],
  ])('%s', (_name, text, id) => {
    expect(parseAgenda(text).map((item) => item.id)).toEqual([id]);
  });

  it('gives identical lines ids that differ in the raw index only', () => {
    const [first, second] = parseAgenda('Intro 5m\nIntro 5m');
    expect(first.id).toBe('item-0-v0384w');
    expect(second.id).toBe('item-1-v0384w');
  });

  it('changes the id with the label and with the duration', () => {
    const ids = ['Intro 5m', 'Intro 6m', 'Outro 5m'].map((text) => parseAgenda(text)[0].id);
    expect(new Set(ids).size).toBe(3);
  });
});

describe('splitAgendaLines', () => {
  it.each<[string, string, string[]]>([
    ['empty text', '', []],
    ['whitespace and line feeds only', ' \n\t\n  \r\n', []],
    ['markers only', '-\n* \n•', []],
    ['split before " - "', 'Intro 5m - Review 10m', ['Intro 5m', 'Review 10m']],
    ['"Intro - 5m - Outro 5m"', 'Intro - 5m - Outro 5m', ['Intro', '5m', 'Outro 5m']],
    ['an en dash does not split', 'Intro 5m \u2013 Outro 5m', ['Intro 5m \u2013 Outro 5m']],
    ['no whitespace after "-"', 'A 5m -B 10m', ['A 5m -B 10m']],
    ['one marker only', '1) 2) A 5m', ['2) A 5m']],
    ['a marker after a dash marker', '- 1. A 5m', ['1. A 5m']],
    ['carriage return + line feed', 'A 5m\r\nB 10m', ['A 5m', 'B 10m']],
    ['a lone carriage return joins', 'A 5m\rB 10m', ['A 5m\rB 10m']],
    ['a run of whitespace before the marker goes', 'A 5m \t • B', ['A 5m', 'B']],
  ])('%s', (_name, text, rawItems) => {
    expect(splitAgendaLines(text)).toEqual(rawItems);
  });
});

describe('parseAgenda', () => {
  it.each<[string, string, (string | number)[][]]>([
    ['one item per line', 'Deep work 20m', [['Deep work', 1200]]],
    ['split before " - "', 'Intro 5m - Review 10m', [['Intro', 300], ['Review', 600]]],
    ['split before " • "', 'Intro 5m \u2022 Review 10m', [['Intro', 300], ['Review', 600]]],
    ['an en dash does not split', 'Intro 5m \u2013 Outro 5m', [['Intro 5m \u2013 Outro', 300]]],
    ['no whitespace after "-": no split', 'A 5m -B 10m', [['A 5m -B', 600]]],
    ['marker "- "', '- Intro 5m', [['Intro', 300]]],
    ['marker "•"', '\u2022Intro 5m', [['Intro', 300]]],
    ['marker "**"', '** Intro 5m', [['Intro', 300]]],
    ['marker "—"', '\u2014 Intro 5m', [['Intro', 300]]],
    ['marker "1."', '1. Intro 5m', [['Intro', 300]]],
    ['marker "2)"', '2) Intro 5m', [['Intro', 300]]],
    ['one marker only', '1) 2) A 5m', [['2) A', 300]]],
    ['tokens add up', 'Read 2h 30m', [['Read', 9000]]],
    ['unit words', 'Task 90 min', [['Task', 5400]]],
    ['capital unit', 'Talk 5 M', [['Talk', 300]]],
    ['capital unit word', 'x 1 HRS', [['x', 3600]]],
    ['fractions', 'Call 1.1h', [['Call', 3960]]],
    ['fractions of a minute', 'Intro 0.75m', [['Intro', 45]]],
    ['half a second rounds up', 'Break 0.5s', [['Break', 1]]],
    ['rounds to 0', 'Break 0.4s', []],
    ['is 0', 'Wrap 0m', []],
    ['a zero token within a positive run', 'Gap 0m 30s', [['Gap', 30]]],
    ['label tail ":"', 'Review: 10m', [['Review', 600]]],
    ['label tail "–"', 'Review \u2013 10m', [['Review', 600]]],
    ['label tail "--"', 'Review -- 10m', [['Review', 600]]],
    ['split leaves an empty label', 'Step - 5m', []],
    ['empty label', '5m', []],
    ['"1." is a marker', '1.5h', []],
    ['no duration', 'Notes', []],
    ['a point after the run', 'Intro 5m.', []],
    ['"months"', 'Plan 5 months', []],
    ['"ms"', 'Talk 5ms', []],
    ['a number without unit at the end', 'Break 1h 30', []],
    ['the run may begin inside a word', 'Intro5m', [['Intro', 300]]],
    ['tokens may touch', 'Plan 1h30m', [['Plan', 5400]]],
    ['a number without unit stays in the label', 'Room 101 5m', [['Room 101', 300]]],
    ['digits without "." or ")" are no marker', '3 Things 5m', [['3 Things', 300]]],
    ['a comma is no decimal point', 'Intro 1,5h', [['Intro 1,', 18000]]],
    ['a point without leading digits', 'Meet .5h', [['Meet .', 18000]]],
    ['a duration-like label', 'Run 5m: 10m', [['Run 5m', 600]]],
    ['empty text', '', []],
    ['whitespace and line feeds', '  \n\n \t \n', []],
    ['markers only', '-\n* ', []],
    ['a lone carriage return joins two lines', 'A 5m\rB 10m', [['A 5m\rB', 600]]],
    ['dashes split into three raw items', 'Intro - 5m - Outro 5m', [['Outro', 300]]],
    ['trailing whitespace after the run', 'Intro 5m \u00a0', [['Intro', 300]]],
    ['LONG S is no "s"', 'Break 5\u017F', []],
    ['KELVIN SIGN is no letter of a unit', 'Break 5 \u212Am', []],
    ['DOTLESS I is no "i" of "min"', 'Talk 5 m\u0131n', []],
  ])('%s', (_name, text, items) => {
    expect(pairs(text)).toEqual(items);
  });

  it('gives the same items for CRLF and LF line endings', () => {
    const lf = 'Intro 5m\nDeep work 20m\n\nWrap 5m';
    expect(parseAgenda(lf.replace(/\n/g, '\r\n'))).toEqual(parseAgenda(lf));
  });

  it('keeps the raw index of the remaining piece of a split line', () => {
    expect(parseAgenda('Intro - 5m - Outro 5m')[0].id).toMatch(/^item-2-/);
  });

  it('makes ids of element-id characters only', () => {
    for (const item of parseAgenda('Caf\u00e9 \u{1F600} 5m\nA:B 3m\n\u00fcber 1h')) {
      expect(item.id).toMatch(/^item-\d+-[0-9a-z]{1,7}$/);
    }
  });
});
