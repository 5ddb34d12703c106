// Where the keyboard focus goes around the dialogs, with real key presses in
// the built page: the top-most dialog gets it and keeps it (what lies behind
// is inert), and it goes back where it was when the dialogs close.
import type { Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { defaultAgendaText } from '../../engine/storage.ts';
import { openCleanHud, storedValue, useSharedBrowser, type PageServer } from './harness.ts';

let server: PageServer;
let page: Page;

useSharedBrowser((shared) => ({ server, page } = shared));
beforeEach(async () => {
  await openCleanHud(page, server);
  await page.locator('.timeline-segment').first().waitFor();
});

const agendaInput = () => page.locator('textarea.agenda-input');
const labelField = () => page.locator('.item-form input').first();
const overlays = () =>
  page.evaluate(() => [...document.querySelectorAll('main.app-shell > [role="dialog"]')].map((dialog) => dialog.classList[1]));

/**
 * Where the focus is: "nowhere" (on no element, as when it has left the
 * document), "behind" with a description of the element when it is outside
 * the top-most dialog, else the element's place among the dialog's elements.
 */
function focusPlace(): Promise<string> {
  return page.evaluate(() => {
    const dialogs = document.querySelectorAll('main.app-shell > [role="dialog"]');
    const top = dialogs[dialogs.length - 1];
    const active = document.activeElement;
    if (!active || active === document.body) return 'nowhere';
    if (!top?.contains(active)) return `behind: ${active.outerHTML.slice(0, 80)}`;
    return `${top.classList[1]} #${[...top.querySelectorAll('*')].indexOf(active)}`;
  });
}

/** The focus's place after each of `presses` presses of the key. */
async function stops(key: string, presses: number): Promise<string[]> {
  const places: string[] = [];
  for (let i = 0; i < presses; i++) {
    await page.keyboard.press(key);
    places.push(await focusPlace());
  }
  return places;
}

/** Tab on "Edit agenda", then Enter: the button opens the agenda editor, Enter's own rule the item editor. */
async function openBothWithOneKey(): Promise<void> {
  await page.keyboard.press('Tab');
  expect(await page.evaluate(() => document.activeElement?.getAttribute('aria-label'))).toBe('Edit agenda');
  await page.keyboard.press('Enter');
}

describe('one key that opens both editors', () => {
  it.each([
    ['typed', (text: string) => page.keyboard.type(text)],
    [
      'pressed key by key',
      async (text: string) => {
        for (const key of text) await page.keyboard.press(key === ' ' ? 'Space' : key);
      },
    ],
  ])('leaves the focus in the item editor, so the text %s goes into its label', async (_how, enter) => {
    for (let attempt = 0; attempt < 3; attempt++) {
      if (attempt > 0) await openCleanHud(page, server);
      await openBothWithOneKey();
      await enter('Inbox zero');
      // Both open, the item editor above; every key went into its label.
      expect(await overlays()).toEqual(['editor-overlay', 'item-overlay']);
      expect(await labelField().inputValue()).toBe('Inbox zero');
      expect(await page.evaluate(() => document.activeElement === document.querySelector('.item-form input'))).toBe(true);
      expect(await agendaInput().inputValue()).toBe(defaultAgendaText);
      expect(await storedValue(page, 'lumivane.agenda')).toBe(defaultAgendaText);

      // Enter saves it; the agenda editor under it shows the rewritten text.
      await page.keyboard.press('Enter');
      await expect.poll(overlays).toEqual(['editor-overlay']);
      expect(await agendaInput().inputValue()).toBe('Inbox zero 5m\nDeep work 20m\nReview 10m\nWrap up 5m');
    }
  });

  it('selects the whole label, drawn above the agenda editor', async () => {
    await openBothWithOneKey();
    await expect.poll(focusPlace).toMatch(/^item-overlay /);
    const selection = await labelField().evaluate((field: HTMLInputElement) => [field.selectionStart, field.selectionEnd]);
    expect(selection).toEqual([0, 'Welcome & context'.length]);
    const zIndex = (selector: string) => page.locator(selector).evaluate((element) => Number(getComputedStyle(element).zIndex));
    expect(await zIndex('.item-overlay')).toBeGreaterThanOrEqual(await zIndex('.editor-overlay'));
    // A press on the agenda text that shows beside the item editor reaches nothing.
    const box = (await agendaInput().boundingBox())!;
    await page.mouse.click(box.x + 12, box.y + 12);
    await page.keyboard.type('x');
    expect(await agendaInput().inputValue()).toBe(defaultAgendaText);
  });
});

const dialogs: Record<string, { open: () => Promise<void>; top: string }> = {
  'the agenda editor': { open: () => page.keyboard.press('ControlOrMeta+e'), top: 'editor-overlay' },
  'the settings panel': { open: () => page.keyboard.press('ControlOrMeta+,'), top: 'settings-overlay' },
  'the item editor': { open: () => page.keyboard.press('Enter'), top: 'item-overlay' },
  'the item editor over the agenda editor': { open: openBothWithOneKey, top: 'item-overlay' },
};

describe('Tab and Shift+Tab in a dialog', () => {
  it.each(Object.entries(dialogs))('stay inside %s', async (_name, { open, top }) => {
    await open();
    await expect.poll(focusPlace).toMatch(new RegExp(`^${top} `));
    for (const key of ['Tab', 'Shift+Tab']) {
      const places = await stops(key, 40);
      expect(places.filter((place) => !place.startsWith(`${top} `) && place !== 'nowhere'), key).toEqual([]);
      // It goes round: every control it reaches comes back.
      const counts = new Map<string, number>();
      for (const place of places) counts.set(place, (counts.get(place) ?? 0) + 1);
      expect(counts.size, key).toBeGreaterThan(2);
      expect([...counts].filter(([, count]) => count < 2), key).toEqual([]);
    }
    // The page's own keys still work: Escape closes what is open.
    await page.keyboard.press('Escape');
    await expect.poll(overlays).toEqual([]);
  });
});

describe('closing a dialog', () => {
  const focusedName = () =>
    page.evaluate(() => {
      const active = document.activeElement;
      return active?.getAttribute('aria-label') ?? active?.textContent ?? null;
    });

  it('gives the focus back to the button that opened it', async () => {
    for (const [name, close] of [
      ['Open settings', () => page.keyboard.press('Escape')],
      ['Edit agenda', () => page.getByRole('button', { name: 'Close editor' }).click()],
    ] as const) {
      await page.getByRole('button', { name }).click();
      await expect.poll(overlays).toHaveLength(1);
      await close();
      await expect.poll(overlays).toEqual([]);
      await expect.poll(focusedName, { message: name }).toBe(name);
    }
  });

  it('after one key opened both: the item editor gives it to the agenda text, then Escape to the button', async () => {
    await openBothWithOneKey();
    await expect.poll(focusPlace).toMatch(/^item-overlay /);
    await page.getByRole('button', { name: 'Close item editor' }).click();
    await expect.poll(overlays).toEqual(['editor-overlay']);
    await expect.poll(() => page.evaluate(() => document.activeElement?.className)).toBe('agenda-input');
    await page.keyboard.type('!');
    expect(await agendaInput().inputValue()).toMatch(/!/);
    await page.keyboard.press('Escape');
    await expect.poll(overlays).toEqual([]);
    await expect.poll(focusedName).toBe('Edit agenda');
  });

  it('gives it back to the segment it was opened from, or to the selected one when that segment is gone', async () => {
    const segment = (index: number) => page.locator(`.timeline-segment[data-timeline-index="${index}"]`);
    const focusedSegment = () =>
      page.evaluate(() => document.activeElement?.closest('.timeline-segment')?.getAttribute('data-timeline-index') ?? null);
    await segment(2).focus();
    await page.keyboard.press('Enter');
    await expect.poll(focusPlace).toMatch(/^item-overlay /);
    await page.keyboard.press('Escape');
    await expect.poll(focusedSegment).toBe('2');

    // Its segment gone with the lines cut in the agenda editor: the selected one.
    await segment(3).focus();
    await page.keyboard.press('ControlOrMeta+e');
    await expect.poll(focusPlace).toMatch(/^editor-overlay /);
    await agendaInput().fill('A 5m\nB 5m\nC 5m');
    await expect.poll(() => page.locator('.timeline-segment').count()).toBe(3);
    await page.keyboard.press('Escape');
    await expect.poll(overlays).toEqual([]);
    await expect.poll(focusedSegment).toBe('2');
  });

  it('opened from a button that is gone when it closes, it gives the focus to the selected segment', async () => {
    await page.getByRole('button', { name: 'Open settings' }).click();
    await expect.poll(focusPlace).toMatch(/^settings-overlay /);
    // Compact mode hides the header; the toggle closes the panel.
    await page.keyboard.press('Control+Alt+c');
    await expect.poll(overlays).toEqual([]);
    expect(await page.locator('main.app-shell').getAttribute('data-compact')).toBe('true');
    await expect.poll(() => page.evaluate(() => document.activeElement?.getAttribute('aria-selected'))).toBe('true');
  });
});
