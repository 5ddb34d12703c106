// The remaining-time prompt in the built page, with the browser's clock under
// the test's control: it opens at the threshold, its buttons extend and skip,
// it closes by itself and stays away in compact mode.
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, test } from 'vitest';
import type { HudSettings } from '../../engine/settings.ts';
import { openBrowser, seedStorage, useSharedServer, type BrowserSession, type PageServer } from './harness.ts';

let server: PageServer;
let session: BrowserSession | undefined;
let page: Page;

useSharedServer((shared) => (server = shared));
afterEach(async () => {
  await session?.close();
  session = undefined;
});

/**
 * A fresh browser (the fake clock belongs to the whole browser context) with
 * a controlled clock, started on the given agenda and settings.
 */
async function start(settings: Partial<HudSettings> = {}, agenda?: string): Promise<void> {
  session = await openBrowser();
  page = session.page;
  await seedStorage(page, settings, agenda);
  await page.clock.install();
  await page.goto(server.url);
  await page.locator('main.app-shell').waitFor();
  await page.keyboard.press('Space');
  await clockStarted();
}

/** Time jumps count only once the clock's first reading after the start is in. */
async function clockStarted(): Promise<void> {
  await expect.poll(() => page.locator('.overall-time').textContent(), { timeout: 5000 }).toMatch(/^00:01 /);
}

const prompt = () => page.locator('aside.time-prompt');
const status = () => page.locator('.sr-status');
const promptButton = (text: string) => prompt().locator('button', { hasText: text });

async function eventually<T>(read: () => Promise<T>, expected: T): Promise<void> {
  await expect.poll(read, { timeout: 5000 }).toEqual(expected);
}
const shown = () => prompt().count();
const restartWays: Record<string, () => Promise<void>> = {
  'the Restart button': () => page.getByRole('button', { name: 'Restart' }).click(),
  'Ctrl+R': () => page.keyboard.press('Control+r'),
};

describe('remaining-time prompt', () => {
  test('opens at 30 s left; +5 extends and closes it; it comes back at 30 s left; Skip moves on', async () => {
    await start();
    await page.clock.fastForward(269_000);
    await eventually(() => page.locator('.overall-time').textContent(), '04:30 / 40m');
    expect(await shown()).toBe(0);
    await page.clock.fastForward(1_000);
    await eventually(shown, 1);
    expect(await prompt().getAttribute('role')).toBe('alertdialog');
    expect(await prompt().locator('#prompt-title').textContent()).toBe('Welcome & context');
    expect(await prompt().locator('#prompt-copy').textContent()).toBe('30 seconds remaining');
    expect(await page.locator('main.app-shell').getAttribute('data-compact')).toBe('false');

    await promptButton('+5').click();
    await eventually(shown, 0);
    await eventually(() => status().textContent(), 'Extended Welcome & context by 5 minutes');
    await eventually(
      () => page.evaluate(() => window.localStorage.getItem('lumivane.agenda')),
      'Welcome & context 10m\nDeep work 20m\nReview 10m\nWrap up 5m',
    );

    await page.clock.fastForward(295_000);
    expect(await shown()).toBe(0);
    await page.clock.fastForward(5_000);
    await eventually(shown, 1);
    expect(await prompt().locator('#prompt-copy').textContent()).toBe('30 seconds remaining');

    await promptButton('Skip').click();
    await eventually(shown, 0);
    await eventually(() => status().textContent(), 'Skipped Welcome & context');
    expect(await page.locator('.now .now-label').textContent()).toBe('Deep work');
  });

  test('closes by itself 12 s after it opened and does not come back for that item', async () => {
    await start();
    await page.clock.fastForward(270_000);
    await eventually(shown, 1);
    // The dismissal timer starts in an effect after paint: let it run first.
    await page.clock.runFor(200);
    await page.clock.fastForward(11_000);
    expect(await shown()).toBe(1);
    await page.clock.fastForward(1_500);
    await eventually(shown, 0);
    await page.clock.fastForward(10_000);
    expect(await shown()).toBe(0);
  });

  test('the dismiss button closes it', async () => {
    await start();
    await page.clock.fastForward(275_000);
    await eventually(shown, 1);
    const dismiss = prompt().getByRole('button', { name: 'Dismiss prompt' });
    expect(await dismiss.textContent()).toBe('\u00d7');
    await dismiss.click();
    await eventually(shown, 0);
  });

  test('entering compact mode closes it; leaving again does not bring it back for that item', async () => {
    await start();
    await page.clock.fastForward(272_000);
    await eventually(shown, 1);
    await page.getByRole('button', { name: 'Enter compact mode' }).click();
    await eventually(() => page.locator('main.app-shell').getAttribute('data-compact'), 'true');
    expect(await shown()).toBe(0);
    await page.keyboard.press('Control+Alt+c');
    await eventually(() => page.locator('main.app-shell').getAttribute('data-compact'), 'false');
    await page.clock.fastForward(2_000);
    expect(await shown()).toBe(0);
  });

  test.each([
    ['the agenda editor', 'ControlOrMeta+e'],
    ['the settings panel', 'ControlOrMeta+,'],
  ])('Tab reaches its buttons, but not while %s is drawn over it', async (_name, open) => {
    await start();
    // Held there once it shows: it would close by itself 12 s on.
    await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 270_000);
    await page.clock.runFor(1_000);
    await eventually(shown, 1);
    const inPrompt = () => page.evaluate(() => document.activeElement?.closest('.time-prompt') !== null);
    let reached = false;
    for (let press = 0; press < 30 && !reached; press++) {
      await page.keyboard.press('Tab');
      reached = await inPrompt();
    }
    expect(reached).toBe(true);
    await page.keyboard.press(open);
    for (let press = 0; press < 20; press++) {
      await page.keyboard.press('Tab');
      expect(await inPrompt()).toBe(false);
    }
    expect(await shown()).toBe(1);
  });

  test.each(Object.keys(restartWays))('opens again after a restart with it open (%s)', async (way) => {
    await start({ warningSeconds: 30 }, 'A 32s\nB 5m');
    await page.clock.fastForward(1_500);
    await eventually(shown, 1);
    await restartWays[way]!();
    await page.clock.runFor(500);
    await eventually(() => page.locator('.overall-time').textContent(), '00:00 / 5m 32s');
    expect(await shown()).toBe(0);
    await page.keyboard.press('Space');
    await clockStarted();
    await page.clock.fastForward(1_500);
    await eventually(shown, 1);
  });

  test('never shows in compact mode', async () => {
    await start({ compactMode: true, edge: 'bottom' });
    await page.clock.fastForward(290_000);
    await eventually(() => page.locator('.compact-clock').textContent(), '00:10');
    expect(await shown()).toBe(0);
    // Leaving the mode shows it at once for the unprompted item.
    await page.keyboard.press('Control+Alt+c');
    await eventually(shown, 1);
    expect(await prompt().locator('#prompt-title').textContent()).toBe('Welcome & context');
  });
});

// Real time: the rules run after renders that the running clock makes on
// every frame, and a restart can land between a render and its rules.
describe('remaining-time prompt after a restart, in real time', () => {
  const agenda = 'A 32s\nB 5m';

  async function openRealTime(): Promise<void> {
    session = await openBrowser();
    page = session.page;
    await seedStorage(page, { warningSeconds: 30 }, agenda);
    await page.goto(server.url);
    await page.locator('main.app-shell').waitFor();
  }

  /** Starts the clock and waits for A's prompt, 2 s in. */
  async function runToPrompt(): Promise<void> {
    await page.keyboard.press('Space');
    await expect.poll(shown, { timeout: 10_000 }).toBe(1);
    expect(await prompt().locator('#prompt-title').textContent()).toBe('A');
  }

  /** The clock stopped at 0 and no prompt, also once pending work has run. */
  async function expectRestarted(when: string): Promise<void> {
    await eventually(() => page.locator('.overall-time').textContent(), '00:00 / 5m 32s');
    await page.evaluate(() => new Promise((done) => setTimeout(done, 300)));
    expect(await shown(), when).toBe(0);
    expect(await page.locator('.overall-time').textContent(), when).toBe('00:00 / 5m 32s');
  }

  test.each(Object.keys(restartWays))('restarting with the prompt open by %s lets it open again', async (way) => {
    await openRealTime();
    // Several rounds: each restart has its own chance to meet a render.
    for (let round = 1; round <= 3; round += 1) {
      await runToPrompt();
      await restartWays[way]!();
      await expectRestarted(`round ${round}`);
    }
    await runToPrompt();
  });

  test('Escape and then a restart 17 to 100 ms later leave no prompt', async () => {
    await openRealTime();
    for (const delay of [17, 35, 60, 100]) {
      await runToPrompt();
      await page.evaluate(
        (ms) =>
          new Promise<void>((done) => {
            window.dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', bubbles: true }));
            setTimeout(() => {
              const restart = [...document.querySelectorAll('button')].find((b) => b.title === 'Restart · Ctrl+R');
              restart!.click();
              done();
            }, ms);
          }),
        delay,
      );
      await expectRestarted(`restart ${delay} ms after Escape`);
    }
    await runToPrompt();
  });
});
