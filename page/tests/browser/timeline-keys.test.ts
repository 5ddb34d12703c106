import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { openHud, useSharedBrowser, type BrowserSession, type PageServer } from './harness.ts';

// The page's keys in the built page: selection and focus on the timeline,
// the play button's Space, and Enter on a segment.

let server: PageServer;
let session: BrowserSession;

useSharedBrowser((shared) => ({ server, session } = shared));

async function openWithAgenda(page: Page, text: string): Promise<void> {
  await openHud(page, server);
  await page.evaluate((agenda) => {
    localStorage.clear();
    localStorage.setItem('lumivane.agenda', agenda);
  }, text);
  await page.reload();
  await page.locator('.timeline-segment').first().waitFor();
}

/** The selected segment's index and the index of the segment that has the focus (-1: none). */
function selection(page: Page): Promise<{ selected: number; focused: number }> {
  return page.evaluate(() => {
    const segments = [...document.querySelectorAll<HTMLElement>('.timeline-segment')];
    return {
      selected: segments.findIndex((segment) => segment.getAttribute('aria-selected') === 'true'),
      focused: segments.indexOf(document.activeElement as HTMLElement),
    };
  });
}

const labels = (page: Page) => page.locator('.timeline-segment .segment-label').allTextContents();

describe('selection and focus', () => {
  it('arrows, Home and End move the selection and the focus together', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 1m\nB 1m\nC 1m\nD 1m');
    await page.locator('.timeline-segment').first().focus();
    expect(await selection(page)).toEqual({ selected: 0, focused: 0 });
    for (const [key, index] of [
      ['ArrowRight', 1],
      ['ArrowDown', 2],
      ['ArrowUp', 1],
      ['ArrowLeft', 0],
      ['ArrowLeft', 0],
      ['End', 3],
      ['ArrowRight', 3],
      ['Home', 0],
    ] as const) {
      await page.keyboard.press(key);
      await expect.poll(() => selection(page), { message: key }).toEqual({ selected: index, focused: index });
    }
    // Tab enters the listbox at the selected segment only.
    expect(await page.locator('.timeline-segment[tabindex="0"]').count()).toBe(1);
  });

  it('Escape takes the focus off the segment and Ctrl+L gives it back', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 1m\nB 1m\nC 1m');
    await page.locator('.timeline-segment').nth(2).click();
    expect(await selection(page)).toEqual({ selected: 2, focused: 2 });
    await page.keyboard.press('Escape');
    expect(await selection(page)).toEqual({ selected: 2, focused: -1 });
    await page.keyboard.press('Control+l');
    await expect.poll(() => selection(page)).toEqual({ selected: 2, focused: 2 });
  });

  it('Ctrl+ArrowDown and Ctrl+ArrowUp move the item, and the focus follows it', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 1m\nB 2m\nC 3m');
    await page.locator('.timeline-segment').first().focus();
    await page.keyboard.press('Control+ArrowDown');
    await expect.poll(() => labels(page)).toEqual(['B', 'A', 'C']);
    await expect.poll(() => selection(page)).toEqual({ selected: 1, focused: 1 });
    await page.keyboard.press('Control+ArrowDown');
    await expect.poll(() => labels(page)).toEqual(['B', 'C', 'A']);
    await expect.poll(() => selection(page)).toEqual({ selected: 2, focused: 2 });
    await page.keyboard.press('Control+ArrowDown');
    await page.keyboard.press('Meta+ArrowUp');
    await expect.poll(() => labels(page)).toEqual(['B', 'A', 'C']);
    await expect.poll(() => selection(page)).toEqual({ selected: 1, focused: 1 });
    await expect.poll(() => page.evaluate(() => localStorage.getItem('lumivane.agenda'))).toBe('B 2m\nA 1m\nC 3m');
  });

  it('+ on a focused segment lengthens that item; Backspace removes the selection and stays on the page', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 1m\nB 2m\nC 3m');
    const url = page.url();
    await page.locator('.timeline-segment').nth(2).focus();
    await page.keyboard.press('+');
    await expect.poll(() => page.locator('.segment-duration').allTextContents()).toEqual(['1m', '2m', '4m']);
    await page.keyboard.press('Backspace');
    await expect.poll(() => labels(page)).toEqual(['A', 'B']);
    expect((await selection(page)).selected).toBe(1);
    expect(page.url()).toBe(url);
  });
});

describe('Space and Enter', () => {
  it('Space on the focused play button toggles the clock exactly once', async () => {
    const { page } = session;
    await openWithAgenda(page, 'A 5m\nB 5m');
    const play = page.locator('.play-button');
    await play.focus();
    await page.keyboard.press(' ');
    await expect.poll(() => play.getAttribute('aria-label')).toBe('Pause timeline');
    await page.waitForTimeout(300);
    expect(await play.getAttribute('aria-label')).toBe('Pause timeline');
    await page.keyboard.press(' ');
    await expect.poll(() => play.textContent()).toContain('Resume');
    await page.waitForTimeout(300);
    expect(await play.getAttribute('aria-label')).toBe('Start timeline');
  });

  // A listener added after the page's own tells whether Enter went on to
  // the window's key handler.
  async function openWithEnterProbe(page: Page): Promise<void> {
    await openWithAgenda(page, 'A 1m\nB 1m\nC 1m');
    await page.evaluate(() => {
      const seen: string[] = [];
      (window as unknown as { enterSeen: string[] }).enterSeen = seen;
      window.addEventListener('keydown', (event) => {
        if (event.key === 'Enter') seen.push((event.target as HTMLElement).className);
      });
    });
  }
  const enterSeen = (page: Page) => page.evaluate(() => (window as unknown as { enterSeen: string[] }).enterSeen);
  const editorLabel = (page: Page) => page.locator('.item-overlay input').first();

  it('Enter on a segment selects it and opens the item editor on it, without the window rule', async () => {
    const { page } = session;
    await openWithEnterProbe(page);
    await page.locator('.timeline-segment').nth(2).focus();
    await page.keyboard.press('Enter');
    await expect.poll(() => editorLabel(page).inputValue()).toBe('C');
    expect((await selection(page)).selected).toBe(2);
    expect(await enterSeen(page)).toEqual([]);
    await page.keyboard.press('Escape');
    await expect.poll(() => page.locator('.item-overlay').count()).toBe(0);
  });

  it('a double click on a segment opens the item editor on it', async () => {
    const { page } = session;
    await openWithEnterProbe(page);
    await page.locator('.timeline-segment').nth(1).dblclick();
    await expect.poll(() => editorLabel(page).inputValue()).toBe('B');
    await page.keyboard.press('Escape');
  });

  it('Enter on a segment while locked only selects it; Enter elsewhere reaches the window rule', async () => {
    const { page } = session;
    await openWithEnterProbe(page);
    await page.keyboard.press('Control+k');
    await expect.poll(() => page.locator('main').getAttribute('data-locked')).toBe('true');
    await page.locator('.timeline-segment').nth(1).focus();
    await page.keyboard.press('Enter');
    expect((await selection(page)).selected).toBe(1);
    await page.locator('.timeline-segment').nth(1).dblclick();
    await page.waitForTimeout(100);
    expect(await page.locator('.item-overlay').count()).toBe(0);
    expect(await enterSeen(page)).toEqual([]);

    // Unlocked, with the focus off the timeline: the window's Enter opens the
    // editor on the selection.
    await page.keyboard.press('Control+k');
    await page.keyboard.press('Escape');
    await page.keyboard.press('Enter');
    await expect.poll(() => editorLabel(page).inputValue()).toBe('B');
    expect(await enterSeen(page)).toHaveLength(1);
  });
});
