// While the clock runs the page renders on every animation frame; what it
// writes into the document is only what moved on screen: the current rail
// when it grows by a pixel, and the clock texts once a second.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { openBrowser, openHud, seedStorage, useSharedServer, type BrowserSession, type PageServer } from './harness.ts';

let server: PageServer;
let session: BrowserSession;
useSharedServer((shared) => (server = shared));
beforeEach(async () => {
  session = await openBrowser();
});
afterEach(async () => {
  await session?.close();
});

/** Every change the page makes to the document during `ms`, as "what: where". */
function changesDuring(ms: number): Promise<string[]> {
  return session.page.evaluate(
    (duration) =>
      new Promise<string[]>((done) => {
        const seen: string[] = [];
        const describe = (node: Node): string => {
          const element = node instanceof Element ? node : node.parentElement!;
          return `${element.tagName.toLowerCase()}.${[...element.classList].join('.')}`;
        };
        const observer = new MutationObserver((records) => {
          for (const r of records) seen.push(`${r.type}${r.attributeName ? ` ${r.attributeName}` : ''}: ${describe(r.target)}`);
        });
        observer.observe(document.documentElement, { subtree: true, attributes: true, characterData: true, childList: true });
        setTimeout(() => {
          observer.disconnect();
          done(seen);
        }, duration);
      }),
    ms,
  );
}

function counted(changes: string[]): Record<string, number> {
  const counts: Record<string, number> = {};
  for (const change of changes) counts[change] = (counts[change] ?? 0) + 1;
  return counts;
}

describe('frames of a running clock', () => {
  it.each([
    { name: 'the panel', settings: {}, texts: ['characterData: strong.', 'characterData: span.overall-time'] },
    {
      name: 'the compact strip',
      settings: { compactMode: true, compactShowElapsed: true, compactShowRemaining: true },
      // The hidden panel's texts follow too; the clocks' names are spoken.
      texts: [
        'characterData: strong.',
        'characterData: output.compact-clock',
        'characterData: span.overall-time',
        'attributes aria-label: output.compact-total-clock',
        'attributes aria-label: output.compact-clock',
      ],
    },
  ])('in $name change only the current rail and the clock texts', async ({ settings, texts }) => {
    await seedStorage(session.page, settings);
    await openHud(session.page, server);
    await session.page.keyboard.press(' ');
    await session.page.waitForTimeout(500);
    const changes = counted(await changesDuring(3000));

    const allowed = new Set(['attributes style: button.timeline-segment', ...texts]);
    expect(Object.keys(changes).filter((change) => !allowed.has(change))).toEqual([]);
    // The 5-minute first item spans about 140 px: under a pixel a second.
    expect(changes['attributes style: button.timeline-segment'] ?? 0).toBeLessThanOrEqual(4);
    // Once a second each, for each clock that shows it.
    for (const text of texts) expect(changes[text] ?? 0).toBeLessThanOrEqual(4 * 3);
    expect(changes[texts[0]]).toBeGreaterThanOrEqual(2);
  });
});
