// A small timing loop: warm up, then repeat until enough time has passed,
// and report the mean time of one call.

export interface Measurement {
  nsPerCall: number;
  calls: number;
}

// Exported, so that the calls that feed it cannot be left out as dead code.
export let sink = 0;

export function measure(call: () => unknown, minMs = 300): Measurement {
  const deadline = (ms: number) => performance.now() + ms;
  for (let end = deadline(minMs / 4); performance.now() < end; ) consume(call());
  let calls = 0;
  let batch = 1;
  const start = performance.now();
  let elapsed = 0;
  while (elapsed < minMs) {
    for (let i = 0; i < batch; i++) consume(call());
    calls += batch;
    batch *= 2;
    elapsed = performance.now() - start;
  }
  return { nsPerCall: (elapsed * 1e6) / calls, calls };
}

// Folds every result into module state so the calls cannot be optimised away.
function consume(value: unknown): void {
  sink ^= Array.isArray(value) ? value.length : typeof value === 'object' && value !== null ? 1 : 0;
}

export function formatNs(ns: number): string {
  if (ns >= 1e6) return `${(ns / 1e6).toFixed(2)} ms`;
  if (ns >= 1e3) return `${(ns / 1e3).toFixed(2)} µs`;
  return `${ns.toFixed(0)} ns`;
}

export function table(title: string, header: string[], rows: string[][]): void {
  const widths = header.map((h, i) => Math.max(h.length, ...rows.map((row) => row[i].length)));
  const line = (cells: string[]) => cells.map((cell, i) => (i === 0 ? cell.padEnd(widths[i]) : cell.padStart(widths[i]))).join('  ');
  console.log(`\n${title}`);
  console.log(line(header));
  console.log(widths.map((w) => '-'.repeat(w)).join('  '));
  for (const row of rows) console.log(line(row));
}
