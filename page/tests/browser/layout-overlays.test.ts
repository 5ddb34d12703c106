import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { SCREENSHOT_DIR, openBrowser, openHud, useSharedServer, type BrowserSession, type PageServer } from './harness.ts';

// The overlays and the prompt in the left and right docks, and the settings
// and shortcut grids at every width.

let server: PageServer;
let session: BrowserSession | undefined;

useSharedServer((shared) => (server = shared), { screenshots: true });

afterEach(async () => {
  await session?.close();
  session = undefined;
});

async function open(settings: Record<string, unknown>, viewport: { width: number; height: number }): Promise<Page> {
  session = await openBrowser({ viewport });
  const { page } = session;
  await page.clock.install({ time: new Date('2026-01-05T09:00:00Z') });
  await openHud(page, server);
  await page.evaluate((text) => window.localStorage.setItem('lumivane.settings', text), JSON.stringify(settings));
  await page.reload();
  await page.locator('main.app-shell').waitFor();
  return page;
}

const columnCount = (page: Page, selector: string) =>
  page.evaluate((sel) => getComputedStyle(document.querySelector(sel)!).gridTemplateColumns.split(' ').length, selector);

const near = (actual: number, expected: number, tolerance = 0.6) =>
  expect(Math.abs(actual - expected), `${actual} ≈ ${expected}`).toBeLessThanOrEqual(tolerance);

describe('settings and shortcut grids', () => {
  it.each([
    ['top', 1180, 4],
    ['top', 701, 4],
    ['top', 700, 2],
    ['left', 400, 1],
    ['left', 760, 1],
    ['right', 400, 1],
    ['right', 1180, 1],
  ] as const)('%s dock %i px wide: %i columns', async (edge, width, columns) => {
    const page = await open({ edge }, { width, height: 800 });
    await page.keyboard.press('Control+Comma');
    await page.locator('.settings-overlay').waitFor();
    await page.locator('.shortcut-sheet summary').click();
    expect(await columnCount(page, '.settings-grid')).toBe(columns);
    expect(await columnCount(page, '.shortcut-grid')).toBe(columns);
    if (edge !== 'top') {
      const padding = await page.evaluate(() => {
        const cs = getComputedStyle(document.querySelector('.settings-overlay')!);
        return [cs.paddingLeft, cs.paddingRight];
      });
      expect(padding).toEqual(['14px', '14px']);
    }
    if (width === 400) await page.screenshot({ path: join(SCREENSHOT_DIR, `layout-${edge}-settings.png`), omitBackground: true });
  });
});

describe('overlays and the prompt in a vertical dock', () => {
  it.each(['left', 'right'] as const)('%s dock: the item editor is one column, centred in the window', async (edge) => {
    const page = await open({ edge }, { width: 400, height: 800 });
    await page.locator('.timeline-segment[data-timeline-index="1"]').dispatchEvent('dblclick');
    await page.locator('.item-overlay').waitFor();
    const overlay = (await page.locator('.item-overlay').boundingBox())!;
    near(overlay.width, 400 - 12); // 12 px narrower than the shell
    expect(overlay.height).toBeGreaterThanOrEqual(300);
    near(overlay.x + overlay.width / 2, 200);
    near(overlay.y + overlay.height / 2, 400);
    const fields = await page.evaluate(() =>
      [...document.querySelectorAll('.item-form > *')].map((el) => el.getBoundingClientRect().left),
    );
    expect(fields.length).toBe(3);
    for (const left of fields) near(left, fields[0]!);
  });

  it.each(['left', 'right'] as const)('%s dock: the prompt sits above the command strip, one column', async (edge) => {
    const page = await open({ edge }, { width: 400, height: 800 });
    await page.getByRole('button', { name: 'Start timeline' }).click();
    // Let the clock's drivers start before the jump, or the jump is not counted.
    await page.clock.runFor(500);
    await page.clock.fastForward(275_000);
    const prompt = page.locator('aside.time-prompt');
    await prompt.waitFor();
    const shell = (await page.locator('.app-shell').boundingBox())!;
    const box = (await prompt.boundingBox())!;
    near(box.x, shell.x + 12);
    near(box.width, shell.width - 24);
    near(shell.y + shell.height - (box.y + box.height), 93);
    const copy = (await page.locator('.prompt-copy').boundingBox())!;
    const actions = (await page.locator('.prompt-actions').boundingBox())!;
    expect(actions.y).toBeGreaterThanOrEqual(copy.y + copy.height);
    near(copy.width, actions.width);
    expect(await page.evaluate(() => getComputedStyle(document.querySelector('.prompt-actions')!).flexWrap)).toBe('wrap');
    // Every action stays inside the prompt.
    const buttons = await page.locator('.prompt-actions button').evaluateAll((els) =>
      els.map((el) => el.getBoundingClientRect().right),
    );
    for (const right of buttons) expect(right).toBeLessThanOrEqual(box.x + box.width + 0.5);
    await page.screenshot({ path: join(SCREENSHOT_DIR, `layout-${edge}-prompt.png`), omitBackground: true });
  });
});
