// What the running HUD costs the browser's main thread: the built page in
// headless Chromium, its main-thread time per second (script, style, layout
// and all tasks, from the DevTools performance metrics) while the clock
// runs, for the default agenda and for long ones, at the start and near the
// end of the timeline; and what one change of the agenda text costs in a
// 1,000-line agenda (the parse and one render, with its style and layout).
//
// Run with `npm run bench:browser` after `npm run build`.
import type { CDPSession, Page } from 'playwright-core';
import { DEFAULT_VIEWPORT, openBrowser, servePage, type PageServer } from '../tests/browser/harness.ts';
import { table } from './measure.ts';

const runSeconds = Number(process.env.BENCH_SECONDS ?? 5);
const agendaKey = 'lumivane.agenda';

function agendaOf(count: number): string {
  return Array.from({ length: count }, (_, i) => `Topic ${i + 1} ${(i % 9) + 1}m`).join('\n');
}

interface Metrics {
  script: number;
  style: number;
  layout: number;
  task: number;
}

async function metrics(cdp: CDPSession): Promise<Metrics> {
  const { metrics: list } = (await cdp.send('Performance.getMetrics')) as { metrics: { name: string; value: number }[] };
  const value = (name: string) => list.find((metric) => metric.name === name)?.value ?? 0;
  return {
    script: value('ScriptDuration'),
    style: value('RecalcStyleDuration'),
    layout: value('LayoutDuration'),
    task: value('TaskDuration'),
  };
}

/** Main-thread milliseconds per second of wall time while `during` runs. */
async function costPerSecond(cdp: CDPSession, during: () => Promise<void>): Promise<Metrics> {
  const before = await metrics(cdp);
  const start = performance.now();
  await during();
  const after = await metrics(cdp);
  const seconds = (performance.now() - start) / 1000;
  const per = (key: keyof Metrics) => ((after[key] - before[key]) / seconds) * 1000;
  return { script: per('script'), style: per('style'), layout: per('layout'), task: per('task') };
}

async function openWith(page: Page, server: PageServer, agenda: string | null): Promise<void> {
  await page.goto(server.url);
  await page.evaluate(
    ([key, text]) => {
      localStorage.clear();
      if (text !== null) localStorage.setItem(key, text);
    },
    [agendaKey, agenda] as const,
  );
  await page.reload();
  await page.locator('.timeline-segment').first().waitFor();
}

async function runningCost(page: Page, cdp: CDPSession, server: PageServer, agenda: string | null, skips: number) {
  await openWith(page, server, agenda);
  // Skipping moves the clock to later items: near the end most segments are past.
  for (let i = 0; i < skips; i++) await page.keyboard.press('s');
  await page.locator('.play-button').click();
  await page.waitForTimeout(500);
  const cost = await costPerSecond(cdp, () => page.waitForTimeout(runSeconds * 1000));
  await page.locator('.play-button').click();
  return cost;
}

// The same measurement for a page that changes one text and one custom
// property per animation frame: what any page that renders every frame
// costs on this machine, whatever it draws.
async function referenceCost(page: Page, cdp: CDPSession): Promise<Metrics> {
  await page.setContent(`<div id="d"></div><script>
    const d = document.getElementById('d'); let i = 0;
    const frame = () => { i++; d.textContent = String(i); d.style.setProperty('--p', (i % 100) + '%'); requestAnimationFrame(frame); };
    requestAnimationFrame(frame);
  </script>`);
  await page.waitForTimeout(500);
  return costPerSecond(cdp, () => page.waitForTimeout(runSeconds * 1000));
}

// One change of the agenda text, from the event to the end of the render it
// causes, with the style and layout that follow, measured inside the page.
// With the agenda editor open it is a typed character; without it, the "+"
// key, which rewrites the whole text through the same parse and render.
async function textChangeCost(page: Page, server: PageServer, lines: number): Promise<{ how: string; samples: number[] }> {
  await openWith(page, server, agendaOf(lines));
  await page.keyboard.press('Control+e');
  const editor = page.locator('textarea');
  const typing = await editor
    .first()
    .waitFor({ timeout: 1000 })
    .then(() => true)
    .catch(() => false);
  if (typing) {
    await editor.first().focus();
  } else {
    await page.keyboard.press('Escape');
  }
  const samples: number[] = [];
  for (let i = 0; i < 23; i++) {
    const ms = await page.evaluate(
      (typed) =>
        new Promise<number>((resolve) => {
          const t0 = performance.now();
          if (typed) {
            const area = document.activeElement as HTMLTextAreaElement;
            // A letter typed into the first label: one item changes.
            area.setRangeText('x', 0, 0, 'end');
            area.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText' }));
          } else {
            window.dispatchEvent(new KeyboardEvent('keydown', { key: '+', code: 'Equal', bubbles: true, cancelable: true }));
          }
          // The render runs in a microtask after the event; the next task
          // sees it done, and reading a size forces its style and layout.
          const channel = new MessageChannel();
          channel.port1.onmessage = () => {
            void document.body.offsetHeight;
            resolve(performance.now() - t0);
          };
          channel.port2.postMessage(null);
        }),
      typing,
    );
    samples.push(ms);
  }
  return { how: typing ? 'a typed character' : 'the "+" key', samples: samples.slice(3) };
}

const median = (values: number[]) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const ms = (value: number) => value.toFixed(1);

export async function run(): Promise<void> {
  const server = await servePage();
  const session = await openBrowser({ viewport: DEFAULT_VIEWPORT });
  try {
    const { page } = session;
    const cdp = await session.context.newCDPSession(page);
    await cdp.send('Performance.enable');

    const rows: string[][] = [];
    const row = (name: string, cost: Metrics) =>
      rows.push([name, ms(cost.script), ms(cost.style), ms(cost.layout), ms(cost.task), `${(cost.task / 10).toFixed(1)} %`]);
    for (const [name, agenda, skips] of [
      ['default agenda (4 items)', null, 0],
      ['50 items, at the start', agendaOf(50), 0],
      ['50 items, near the end', agendaOf(50), 47],
      ['500 items, at the start', agendaOf(500), 0],
      ['500 items, near the end', agendaOf(500), 475],
    ] as const) {
      row(name, await runningCost(page, cdp, server, agenda, skips));
    }
    row('reference: one text per frame', await referenceCost(page, cdp));
    table(
      `Running clock: main-thread time per second of wall time (${runSeconds} s each)`,
      ['agenda', 'script ms/s', 'style ms/s', 'layout ms/s', 'all tasks ms/s', 'of one core'],
      rows,
    );

    const change = await textChangeCost(page, server, 1000);
    table(
      `One change of a 1,000-line agenda (${change.how}): parse, render, style and layout`,
      ['samples', 'median', 'max'],
      [[String(change.samples.length), `${median(change.samples).toFixed(2)} ms`, `${Math.max(...change.samples).toFixed(2)} ms`]],
    );
  } finally {
    await session.close();
    await server.close();
  }
}
