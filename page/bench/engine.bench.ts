import { parseAgenda } from '../engine/agenda.ts';
import { positionAt } from '../engine/position.ts';
import { formatNs, measure, table } from './measure.ts';

const lineShapes = [
  (i: number) => `Topic ${i} discussion ${(i % 45) + 1}m`,
  (i: number) => `- Review item ${i}: 1h ${(i % 59) + 1}m`,
  (i: number) => `${i}. Break 0.5h`,
  (i: number) => `Notes about ${i} without a duration`,
  (i: number) => `Intro ${i} 5m \u2022 Outro ${i} 90 sec`,
];

function agendaOf(lines: number): string {
  return Array.from({ length: lines }, (_, i) => lineShapes[i % lineShapes.length](i)).join('\n');
}

function repeatTo(bytes: number, unit: string, prefix: string, suffix: string): string {
  const count = Math.max(1, Math.floor((bytes - prefix.length - suffix.length) / unit.length));
  return prefix + unit.repeat(count) + suffix;
}

const kb = (text: string) => new TextEncoder().encode(text).length / 1024;

function parseRows(cases: [string, string][]): { rows: string[][]; perKb: number[] } {
  const rows: string[][] = [];
  const perKb: number[] = [];
  for (const [name, text] of cases) {
    const { nsPerCall } = measure(() => parseAgenda(text));
    perKb.push(nsPerCall / kb(text));
    rows.push([name, `${kb(text).toFixed(1)} KB`, formatNs(nsPerCall), formatNs(nsPerCall / kb(text))]);
  }
  return { rows, perKb };
}

export async function run(): Promise<void> {
  console.log(`Node ${process.version}; times are means over repeated calls.`);

  const agendas = parseRows([10, 100, 1000, 10000].map((n) => [`${n} lines`, agendaOf(n)]));
  table('parseAgenda, agendas', ['agenda', 'size', 'per call', 'per KB'], agendas.rows);

  const sizes = [1024, 10 * 1024, 100 * 1024];
  const hostileShapes: [string, (bytes: number) => string][] = [
    ['"5m5m…5m."', (bytes) => repeatTo(bytes, '5m', 'Talk ', '.')],
    ['"1 1 … 1m x"', (bytes) => repeatTo(bytes, '1 ', 'Talk ', '1m x')],
    ['"5m 5m … 5m" (a valid run)', (bytes) => repeatTo(bytes, '5m ', 'Talk ', '5m')],
    ['"1.1.1…1h"', (bytes) => repeatTo(bytes, '1.', 'Talk ', '1h')],
    ['"a    …    - b 5m"', (bytes) => repeatTo(bytes, ' ', 'a', '-b 5m')],
  ];
  const ratios: string[][] = [];
  for (const [shape, make] of hostileShapes) {
    const result = parseRows(sizes.map((bytes) => [`${shape} ${bytes / 1024} KB`, make(bytes)]));
    table(`parseAgenda, one hostile line: ${shape}`, ['line', 'size', 'per call', 'per KB'], result.rows);
    const [, ten, hundred] = result.perKb;
    ratios.push([shape, `${((hundred * 100) / (ten * 10)).toFixed(1)}x`]);
  }
  table('100 KB line time / 10 KB line time (10x is linear)', ['line', 'ratio'], ratios);

  const positionRows: string[][] = [];
  for (const n of [10, 1000, 100000]) {
    const items = Array.from({ length: n }, (_, i) => ({ durationSeconds: 60 + (i % 7) * 30 }));
    const total = items.reduce((sum, item) => sum + item.durationSeconds, 0);
    let step = 0;
    // Elapsed values spread over the whole timeline, as a running clock gives.
    const { nsPerCall } = measure(() => positionAt(items, ((step = (step + 7919) % 10007) / 10007) * total));
    positionRows.push([`${n} items`, formatNs(nsPerCall), formatNs(nsPerCall / n)]);
  }
  table('positionAt', ['items', 'per call', 'per item'], positionRows);
}
