import { join } from 'node:path';
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { parseAgenda } from '../../engine/agenda.ts';
import { formatDuration } from '../../engine/duration.ts';
import { openCleanHud, SCREENSHOT_DIR, storedValue, useSharedBrowser, type PageServer } from './harness.ts';

const agendaKey = 'lumivane.agenda';

let server: PageServer;
let page: Page;

useSharedBrowser((shared) => ({ server, page } = shared), { screenshots: true });
beforeEach(async () => {
  await openCleanHud(page, server);
});

const segmentLabels = () => page.locator('.timeline-segment .segment-label').allTextContents();

async function openAgendaEditor() {
  await page.getByRole('button', { name: 'Edit agenda' }).click();
  await page.locator('.editor-overlay').waitFor();
}

async function openItemEditor(index: number) {
  await page.locator(`.timeline-segment[data-timeline-index="${index}"]`).dblclick();
  await page.locator('.item-overlay').waitFor();
}

describe('agenda editor in the page', () => {
  it('opens focused on the text and re-draws the timeline on every keystroke', async () => {
    await openAgendaEditor();
    const input = page.locator('textarea.agenda-input');
    await expect.poll(() => page.evaluate(() => document.activeElement?.className)).toBe('agenda-input');
    expect(await page.locator('.editor-footer span').first().textContent()).toBe('4 items · 40m');
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'agenda-editor.png') });

    await input.press('ControlOrMeta+End');
    let text = await input.inputValue();
    for (const key of '\nQ&A 7m') {
      await input.press(key === '\n' ? 'Enter' : key);
      text += key;
      const expected = parseAgenda(text);
      expect(await segmentLabels()).toEqual(expected.map((item) => item.label));
      expect(await page.locator('.timeline-segment .segment-duration').allTextContents()).toEqual(
        expected.map((item) => formatDuration(item.durationSeconds)),
      );
    }
    expect(await segmentLabels()).toEqual(['Welcome & context', 'Deep work', 'Review', 'Wrap up', 'Q&A']);
    expect(await page.locator('.editor-footer span').first().textContent()).toBe('5 items · 47m');
    await expect.poll(() => storedValue(page, agendaKey)).toBe('Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m\nQ&A 7m');
  });

  it('keeps exactly what was typed, blank lines and list markers included', async () => {
    await openAgendaEditor();
    const input = page.locator('textarea.agenda-input');
    await input.fill('');
    const text = '- Notes\n\n  * Intro   5m  \n';
    await input.pressSequentially(text);
    expect(await input.inputValue()).toBe(text);
    await expect.poll(() => storedValue(page, agendaKey)).toBe(text);
    expect(await page.locator('.editor-footer span').first().textContent()).toBe('1 item · 5m');

    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.editor-overlay').count()).toBe(0);
    await page.reload();
    await openAgendaEditor();
    expect(await page.locator('textarea.agenda-input').inputValue()).toBe(text);
  });

  it('an empty text shows no items and the total 0s', async () => {
    await openAgendaEditor();
    await page.locator('textarea.agenda-input').fill('');
    expect(await page.locator('.editor-footer span').first().textContent()).toBe('0 items · 0s');
    await expect.poll(() => storedValue(page, agendaKey)).toBe('');
  });
});

describe('item editor in the page', () => {
  it('opens on the item with its label selected; Enter saves and announces', async () => {
    await openItemEditor(1);
    const label = page.locator('.item-form input').first();
    const duration = page.locator('.item-form input').nth(1);
    expect(await label.inputValue()).toBe('Deep work');
    expect(await duration.inputValue()).toBe('20m');
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'item-editor.png') });

    await page.keyboard.type('Focus block');
    await duration.fill('1h 30m');
    await duration.press('Enter');
    await expect.poll(() => page.locator('.item-overlay').count()).toBe(0);
    expect(await segmentLabels()).toEqual(['Welcome & context', 'Focus block', 'Review', 'Wrap up']);
    await expect.poll(() => storedValue(page, agendaKey)).toBe('Welcome & context 5m\nFocus block 1h 30m\nReview 10m\nWrap up 5m');
    await expect.poll(() => page.locator('.sr-status').textContent()).toBe('Item updated');
    expect(page.url()).toBe(server.url);
  });

  it('Enter is blocked while the duration is invalid', async () => {
    await openItemEditor(0);
    const duration = page.locator('.item-form input').nth(1);
    await duration.fill('10');
    expect(await duration.getAttribute('aria-invalid')).toBe('true');
    expect(await page.locator('.item-form .primary-button').isDisabled()).toBe(true);
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'item-editor-invalid.png') });
    await duration.press('Enter');
    await page.waitForTimeout(100);
    expect(await page.locator('.item-overlay').count()).toBe(1);
    await expect.poll(() => storedValue(page, agendaKey)).toBe('Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m');
    expect(page.url()).toBe(server.url);
  });

  it('starts afresh when another segment is opened while it shows', async () => {
    await openItemEditor(0);
    await page.keyboard.type('Typed for the first item');
    // The editor covers the segments; the request reaches the segment as a double-click would.
    await page.locator('.timeline-segment[data-timeline-index="2"]').dispatchEvent('dblclick');
    const label = page.locator('.item-form input').first();
    await expect.poll(() => label.inputValue()).toBe('Review');
    await label.press('Enter');
    await expect.poll(() => page.locator('.sr-status').textContent()).toBe('Item updated');
    expect(await storedValue(page, agendaKey)).toBe('Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m');
  });

  it('the agenda editor opened under it takes no keystroke until it closes', async () => {
    await openItemEditor(1);
    await page.keyboard.press('ControlOrMeta+e');
    const input = page.locator('textarea.agenda-input');
    await input.waitFor();
    const label = page.locator('.item-form input').first();
    await page.keyboard.press('End');
    await page.keyboard.type(' more');
    expect(await label.inputValue()).toBe('Deep work more');
    expect(await input.inputValue()).toBe('Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m');
    // Saved, the agenda editor shows the rewritten text and takes the keys.
    await page.keyboard.press('Enter');
    await expect.poll(() => page.locator('.item-overlay').count()).toBe(0);
    expect(await input.inputValue()).toBe('Welcome & context 5m\nDeep work more 20m\nReview 10m\nWrap up 5m');
    await expect.poll(() => page.evaluate(() => document.activeElement?.className)).toBe('agenda-input');
    await input.press('ControlOrMeta+End');
    await page.keyboard.type('\nQ&A 5m');
    expect(await segmentLabels()).toEqual(['Welcome & context', 'Deep work more', 'Review', 'Wrap up', 'Q&A']);
  });

  it('the lock hides it, and unlocking shows it afresh from the item', async () => {
    await openItemEditor(1);
    await page.keyboard.type('Typed');
    // What lies behind the editor is inert: the presses reach the settings
    // button and the lock row under it as a script's would.
    await page.getByRole('button', { name: 'Open settings' }).dispatchEvent('click');
    const lock = page.locator('.lock-setting');
    await lock.dispatchEvent('click');
    await expect.poll(() => page.locator('.item-overlay').count()).toBe(0);
    await page.keyboard.press('ControlOrMeta+e');
    expect(await page.locator('.editor-overlay').count()).toBe(0);
    await lock.click({ position: { x: 20, y: 20 } });
    await page.locator('.item-overlay').waitFor();
    expect(await page.locator('.item-form input').first().inputValue()).toBe('Deep work');
  });

  it('Escape closes it without saving', async () => {
    await openItemEditor(3);
    await page.keyboard.type('Changed');
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.item-overlay').count()).toBe(0);
    expect(await segmentLabels()).toEqual(['Welcome & context', 'Deep work', 'Review', 'Wrap up']);
  });
});

describe('overlay and prompt look', () => {
  it('an overlay covers exactly the panel, and the prompt stays under it', async () => {
    await openAgendaEditor();
    await page.locator('textarea.agenda-input').fill('Brief 20s\nNext 5m');
    await page.keyboard.press('Escape');
    await page.getByRole('button', { name: 'Start timeline' }).click();
    const prompt = page.locator('aside.time-prompt');
    await prompt.waitFor();
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'time-prompt.png') });

    await page.getByRole('button', { name: 'Open settings' }).click();
    const [panel, overlay] = await Promise.all([
      page.locator('.hud').boundingBox(),
      page.locator('.settings-overlay').boundingBox(),
    ]);
    expect(overlay).toEqual(panel);
    const promptBox = (await prompt.boundingBox())!;
    const topmost = await page.evaluate(
      ([x, y]) => document.elementFromPoint(x, y)?.closest('.surface-overlay, .time-prompt')?.className,
      [promptBox.x + promptBox.width / 2, promptBox.y + promptBox.height / 2],
    );
    expect(topmost).toBe('surface-overlay settings-overlay');
  });
});
