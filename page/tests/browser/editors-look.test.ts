import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { DEFAULT_VIEWPORT, openCleanHud, useSharedBrowser, type PageServer } from './harness.ts';

let server: PageServer;
let page: Page;

useSharedBrowser((shared) => ({ server, page } = shared));
beforeEach(async () => {
  await page.setViewportSize(DEFAULT_VIEWPORT);
  await openCleanHud(page, server);
});

const style = (selector: string, property: string, pseudo?: string) =>
  page.locator(selector).first().evaluate((element, [name, after]) => getComputedStyle(element, after).getPropertyValue(name), [property, pseudo ?? null] as const);

async function openSettings() {
  await page.getByRole('button', { name: 'Open settings' }).click();
  await page.locator('.settings-overlay').waitFor();
}

describe('overlay look', () => {
  it('the settings content scrolls inside its overlay; the editors never scroll as a whole', async () => {
    await openSettings();
    const settings = page.locator('.settings-overlay');
    expect(await settings.evaluate((panel) => panel.scrollHeight > panel.clientHeight)).toBe(true);
    expect(await style('.settings-overlay', 'overflow-y')).toBe('auto');
    await page.getByRole('button', { name: 'Close settings' }).click();

    await page.getByRole('button', { name: 'Edit agenda' }).click();
    await page.locator('textarea.agenda-input').fill(Array.from({ length: 40 }, (_, i) => `Item ${i} 1m`).join('\n'));
    expect(await style('.editor-overlay', 'overflow-y')).toBe('hidden');
    expect(await page.locator('textarea.agenda-input').evaluate((input) => input.scrollHeight > input.clientHeight)).toBe(true);
    const [editor, hud] = await Promise.all([page.locator('.editor-overlay').boundingBox(), page.locator('.hud').boundingBox()]);
    expect(editor).toEqual(hud);
  });

  it.each([
    [{ width: 1180, height: 300 }, { width: 470, height: 220 }],
    [{ width: 481, height: 231 }, { width: 481 - 12, height: 231 - 12 }],
    [{ width: 400, height: 300 }, { width: 388, height: 220 }],
  ])('in a window of %o the item editor box is %o, centred', async (viewport, size) => {
    await page.setViewportSize(viewport);
    await page.locator('.timeline-segment[data-timeline-index="0"]').dispatchEvent('dblclick');
    const box = (await page.locator('.item-overlay').boundingBox())!;
    expect({ width: box.width, height: box.height }).toEqual(size);
    expect(box.x + box.width / 2).toBeCloseTo(viewport.width / 2, 0);
    expect(box.y + box.height / 2).toBeCloseTo(viewport.height / 2, 0);
  });

  it('the chosen edge has the accent underline; a hovered choice only the fill', async () => {
    await openSettings();
    const underline = await style('.choice.active', 'box-shadow');
    expect(underline).toContain('inset');
    await page.locator('.choice-row button', { hasText: 'right' }).hover();
    const hovered = page.locator('.choice-row button', { hasText: 'right' });
    expect(await hovered.evaluate((choice) => getComputedStyle(choice).boxShadow)).toBe('none');
    expect(await hovered.evaluate((choice) => getComputedStyle(choice).backgroundColor)).toBe(await style('.choice.active', 'background-color'));
  });

  it('the stylesheet path and the colour code stay selectable; the path ends in an ellipsis', async () => {
    await openSettings();
    expect(await style('.css-note code', 'text-overflow')).toBe('ellipsis');
    expect(await style('.css-note code', 'white-space')).toBe('nowrap');
    for (const selector of ['.css-note code', '.color-control code', '.number-control input', '.setting-row select']) {
      expect(await style(selector, 'user-select'), selector).toBe('text');
    }
    expect(await style('.setting-row .setting-label', 'user-select')).toBe('none');
  });

  it('the prompt keeps its 540-pixel minimum width in a narrower window', async () => {
    await page.setViewportSize({ width: 500, height: 300 });
    await page.getByRole('button', { name: 'Edit agenda' }).click();
    await page.locator('textarea.agenda-input').fill('Brief 20s\nNext 5m');
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Start timeline' }).click();
    const box = (await page.locator('aside.time-prompt').boundingBox())!;
    expect(box.width).toBeGreaterThanOrEqual(540);
    expect(box.x + box.width / 2).toBeCloseTo(250, 0);
  });
});
