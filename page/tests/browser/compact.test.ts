// The compact strip in the built page: its clocks, the cut labels, the full
// HUD while an overlay is open, and the dock and exit buttons.
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, test } from 'vitest';
import type { HudSettings } from '../../engine/settings.ts';
import { openBrowser, seedStorage, useSharedBrowser, type BrowserSession, type PageServer } from './harness.ts';

let server: PageServer;
let session: BrowserSession;
let page: Page;
const bootTime = Date.UTC(2026, 0, 5, 9, 0, 0);

useSharedBrowser((shared) => ({ server, session } = shared));
// The fake clock belongs to the whole browser context, so a test that
// controls time gets a browser of its own.
let ownSession: BrowserSession | undefined;
afterEach(async () => {
  await page?.close();
  await ownSession?.close();
  ownSession = undefined;
});

interface Boot {
  settings?: Partial<HudSettings>;
  agenda?: string;
  clock?: boolean;
}

/** A fresh tab whose storage holds the given agenda and settings before the page starts. */
async function boot({ settings = {}, agenda, clock = false }: Boot = {}): Promise<Page> {
  if (clock) ownSession = await openBrowser();
  page = await (ownSession ?? session).context.newPage();
  await seedStorage(page, settings, agenda);
  if (clock) await page.clock.install({ time: bootTime });
  await page.goto(server.url);
  await page.locator('main.app-shell').waitFor();
  return page;
}

const shell = () => page.locator('main.app-shell');
const status = () => page.locator('.sr-status');
const rootEdge = () => page.evaluate(() => document.documentElement.getAttribute('data-edge'));

async function eventually<T>(read: () => Promise<T>, expected: T): Promise<void> {
  await expect.poll(read, { timeout: 5000 }).toEqual(expected);
}

async function clocks() {
  return page.locator('.compact-clocks > output').evaluateAll((outputs) =>
    outputs.map((o) => ({
      class: o.className,
      name: o.getAttribute('aria-label'),
      text: (o.querySelector('span')?.textContent ?? '') + '|' + (o.querySelector('strong')?.textContent ?? o.textContent),
    })),
  );
}

describe('compact clocks', () => {
  const current = { class: 'compact-clock', name: 'Ready, 05:00 current item remaining', text: '|05:00' };
  const passed = { class: 'compact-total-clock', name: '00:00 total passed', text: 'Passed|00:00' };
  const left = { class: 'compact-total-clock', name: '40:00 total remaining', text: 'Left|40:00' };

  test.each([
    { compactShowElapsed: false, compactShowRemaining: false, expected: [current] },
    { compactShowElapsed: true, compactShowRemaining: false, expected: [passed, current] },
    { compactShowElapsed: false, compactShowRemaining: true, expected: [left, current] },
    { compactShowElapsed: true, compactShowRemaining: true, expected: [passed, left, current] },
  ])('elapsed $compactShowElapsed, remaining $compactShowRemaining', async ({ expected, ...shown }) => {
    await boot({ settings: { compactMode: true, ...shown } });
    expect(await shell().getAttribute('data-compact')).toBe('true');
    expect(await clocks()).toEqual(expected);
  });

  test('follow the running clock', async () => {
    await boot({ settings: { compactMode: true, compactShowElapsed: true, compactShowRemaining: true }, clock: true });
    // Frozen time, so the clock stands between 59 and 60 s: both sides round up.
    await page.clock.pauseAt(bootTime + 5_000);
    await page.keyboard.press('Space');
    await page.clock.runFor(1_000);
    await page.clock.fastForward(58_500);
    await eventually(clocks, [
      { class: 'compact-total-clock', name: '01:00 total passed', text: 'Passed|01:00' },
      { class: 'compact-total-clock', name: '39:01 total remaining', text: 'Left|39:01' },
      { class: 'compact-clock', name: 'Running, 04:01 current item remaining', text: '|04:01' },
    ]);
  });

  test.each([
    { name: 'no items', agenda: '', run: false, label: 'Ready, 00:00 current item remaining' },
    { name: 'a complete timeline', agenda: 'Short 2s', run: true, label: 'Complete, 00:00 current item remaining' },
  ])('with $name the clock reads 00:00', async ({ agenda, run, label }) => {
    await boot({ settings: { compactMode: true }, agenda, clock: run });
    if (run) {
      await page.keyboard.press('Space');
      // A time jump counts only once the clock's first reading is in.
      await eventually(() => page.locator('.overall-time').textContent(), '00:01 / 2s');
      await page.clock.fastForward(3000);
    }
    const clock = page.locator('.compact-clock');
    await eventually(() => clock.getAttribute('aria-label'), label);
    expect(await clock.textContent()).toBe('00:00');
  });
});

describe('compact labels', () => {
  test.each([
    { chars: 14, visible: 'Quarterly plan...' },
    { chars: 4, visible: 'Quar...' },
    { chars: 20, visible: 'Quarterly planning X' },
    { chars: 40, visible: 'Quarterly planning X' },
  ])('a 20-character label with compactLabelChars $chars shows "$visible"', async ({ chars, visible }) => {
    await boot({ settings: { compactMode: true, compactLabelChars: chars }, agenda: 'Quarterly planning X 5m\nWrap 5m' });
    const segment = page.locator('[data-timeline-index="0"]');
    expect(await segment.locator('.segment-label').textContent()).toBe(visible);
    expect(await segment.getAttribute('aria-label')).toMatch(/^Quarterly planning X, /);
  });

  test('the full HUD shows whole labels', async () => {
    await boot({ settings: { compactMode: false, compactLabelChars: 4 }, agenda: 'Quarterly planning X 5m' });
    expect(await page.locator('[data-timeline-index="0"] .segment-label').textContent()).toBe('Quarterly planning X');
  });
});

describe('compact mode and overlays', () => {
  test('an open overlay shows the full HUD until it closes', async () => {
    await boot({ settings: { compactMode: true } });
    expect(await shell().getAttribute('data-compact')).toBe('true');
    await page.keyboard.press('Control+,');
    await eventually(() => shell().getAttribute('data-compact'), 'false');
    expect(await page.locator('.compact-clocks, .compact-window-controls').count()).toBe(0);
    expect(await page.locator('[data-timeline-index="0"] .segment-label').textContent()).toBe('Welcome & context');
    await page.keyboard.press('Escape');
    await eventually(() => shell().getAttribute('data-compact'), 'true');
    expect(await page.locator('.compact-clocks').count()).toBe(1);
    expect(await page.locator('[data-timeline-index="0"] .segment-label').textContent()).toBe('Welcome & cont...');
  });

  test('the header button enters the mode and the exit button leaves it', async () => {
    await boot();
    expect(await shell().getAttribute('data-compact')).toBe('false');
    await page.getByRole('button', { name: 'Enter compact mode' }).click();
    await eventually(() => shell().getAttribute('data-compact'), 'true');
    await eventually(() => status().textContent(), 'Compact mode enabled');
    const exit = page.locator('.compact-exit-button');
    expect(await exit.getAttribute('aria-pressed')).toBe('true');
    await shell().hover();
    await exit.click();
    await eventually(() => shell().getAttribute('data-compact'), 'false');
    await eventually(() => status().textContent(), 'Compact mode disabled');
    expect(await page.locator('.compact-window-controls').count()).toBe(0);
  });
});

describe('compact dock buttons', () => {
  async function edgeButtons() {
    return page.locator('.compact-edge-button').evaluateAll((buttons) =>
      buttons.map((b) => ({
        edge: b.getAttribute('data-dock-edge'),
        disabled: (b as HTMLButtonElement).disabled,
        pressed: b.getAttribute('aria-pressed'),
        title: b.getAttribute('title'),
      })),
    );
  }

  test('docked left: the left button is pressed and disabled; top moves the bar and says so', async () => {
    await boot({ settings: { compactMode: true, edge: 'left' } });
    await eventually(rootEdge, 'left');
    expect(await edgeButtons()).toEqual([
      { edge: 'top', disabled: false, pressed: 'false', title: 'Dock to the top edge' },
      { edge: 'right', disabled: false, pressed: 'false', title: 'Dock to the right edge' },
      { edge: 'bottom', disabled: false, pressed: 'false', title: 'Dock to the bottom edge' },
      { edge: 'left', disabled: true, pressed: 'true', title: 'Docked to the left edge' },
    ]);
    await shell().hover();
    await page.getByRole('button', { name: 'Dock to the top edge' }).click();
    await eventually(rootEdge, 'top');
    await eventually(() => status().textContent(), 'Docked to the top edge');
    expect((await edgeButtons()).map((b) => b.disabled)).toEqual([true, false, false, false]);
    const stored = await page.evaluate(() => JSON.parse(window.localStorage.getItem('lumivane.settings') ?? '{}'));
    expect(stored).toMatchObject({ edge: 'top', compactMode: true });
  });

  test.each(['right', 'bottom'] as const)('the %s button docks there', async (edge) => {
    await boot({ settings: { compactMode: true } });
    await shell().hover();
    await page.locator(`.compact-edge-button[data-dock-edge="${edge}"]`).click();
    await eventually(rootEdge, edge);
    await eventually(() => status().textContent(), `Docked to the ${edge} edge`);
  });
});
