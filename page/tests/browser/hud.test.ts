import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import {
  deliverHostEvent,
  hostCalls,
  installStandInHost,
  openBrowser,
  openHud,
  storedValue,
  useSharedServer,
  type BrowserSession,
  type PageServer,
} from './harness.ts';

const agendaKey = 'lumivane.agenda';
const settingsKey = 'lumivane.settings';
const shellChunk = /^\/assets\/(commands|events|window)-[A-Za-z0-9_-]{8}\.js$/;

let server: PageServer;
let session: BrowserSession;
useSharedServer((shared) => (server = shared));
beforeEach(async () => {
  session = await openBrowser();
  // Time stands still unless a test moves it.
  await session.page.clock.install({ time: new Date('2026-01-05T09:00:00Z') });
  await session.page.clock.pauseAt(new Date('2026-01-05T09:00:01Z'));
});
afterEach(async () => {
  await session?.close();
});

const text = (selector: string) => session.page.locator(selector).first().textContent();

// With the page's clock paused, effects (which wait for a frame) and timers
// run only when a test moves time on.
async function open(): Promise<void> {
  await openHud(session.page, server);
  await session.page.clock.runFor(500);
}

describe('the HUD in a plain browser', () => {
  it('writes both storage keys on first start', async () => {
    await open();
    await expect.poll(() => storedValue(session.page, agendaKey)).toBe(
      'Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m',
    );
    expect(await storedValue(session.page, settingsKey)).toBe(
      '{"edge":"top","edgeMargin":0,"alwaysOnTop":true,"locked":false,"warningSeconds":30,"compactMode":false,' +
        '"compactLabelChars":14,"compactShowElapsed":false,"compactShowRemaining":false,"accentColor":"#d8f26b","_version":8}',
    );
  });

  it('runs the clock from the play button and pauses it', async () => {
    const { page } = session;
    await open();
    const play = page.locator('.play-button');
    await page.getByRole('button', { name: 'Start timeline' }).click();
    await page.clock.runFor(1000);
    expect(await play.getAttribute('aria-label')).toBe('Pause timeline');
    expect(await page.locator('.status-dot').getAttribute('class')).toBe('status-dot running');
    expect(await text('.overall-time')).toBe('00:01 / 40m');
    expect(await text('.now-label')).toBe('Welcome & context');
    // Skipping puts the clock exactly at the next item's start.
    await page.keyboard.press('s');
    await expect.poll(() => text('.overall-time')).toBe('05:00 / 40m');
    expect(await text('.now-label')).toBe('Deep work');
    expect(await text('.now strong')).toBe('20:00');

    await page.keyboard.press('Space');
    await expect.poll(() => text('.play-button span')).toBe('Resume');
    expect(await play.getAttribute('aria-label')).toBe('Start timeline');
    expect(await page.locator('.playhead').getAttribute('data-playback-state')).toBe('paused');
    await page.clock.fastForward(60_000);
    expect(await text('.overall-time')).toBe('05:00 / 40m');
  });

  it('keeps the agenda and the settings over a reload and stands at 0 again', async () => {
    const { page } = session;
    await open();
    await page.getByRole('button', { name: 'Start timeline' }).click();
    await page.clock.runFor(1000);
    await page.getByRole('button', { name: /^\+1 min/ }).click();
    await page.keyboard.press('Control+k');
    await expect.poll(() => text('.overall-time')).toBe('00:01 / 41m');
    await expect.poll(() => page.locator('.locked-label').count()).toBe(1);
    // Storing is an effect after paint, which waits for time to move on.
    await page.clock.runFor(500);
    expect(JSON.parse((await storedValue(page, settingsKey)) ?? '{}').locked).toBe(true);

    await page.reload();
    await page.locator('main.app-shell').waitFor();
    await page.clock.runFor(500);
    expect(await text('.overall-time')).toBe('00:00 / 41m');
    expect(await text('.play-button span')).toBe('Start');
    expect(await text('.now strong')).toBe('06:00');
    expect(await page.locator('main.app-shell').getAttribute('data-locked')).toBe('true');
    expect(await storedValue(page, agendaKey)).toBe('Welcome & context 6m\nDeep work 20m\nReview 10m\nWrap up 5m');
  });

  it('colours the HUD from the accent setting, and a later :root rule for --accent-rgb wins', async () => {
    const { page } = session;
    await page.addInitScript(() => {
      if (!localStorage.getItem('lumivane.settings')) {
        localStorage.setItem('lumivane.settings', JSON.stringify({ accentColor: '#FF0000' }));
      }
    });
    await open();
    const play = page.locator('.play-button');
    const colours = () =>
      play.evaluate((button) => {
        const style = getComputedStyle(button);
        const root = getComputedStyle(document.documentElement);
        return {
          text: style.color,
          border: style.borderTopColor,
          contrast: root.getPropertyValue('--accent-contrast').trim(),
        };
      });
    await expect.poll(colours).toEqual({ text: 'rgb(255, 0, 0)', border: 'rgba(255, 0, 0, 0.52)', contrast: '#f7f7f2' });

    await page.addStyleTag({ content: ':root { --accent-rgb: 0 0 255; }' });
    expect(await colours()).toEqual({ text: 'rgb(0, 0, 255)', border: 'rgba(0, 0, 255, 0.52)', contrast: '#f7f7f2' });
    // The configured properties are inline: a stylesheet rule for them changes nothing.
    await page.addStyleTag({ content: ':root { --accent-rgb: var(--configured-accent-rgb); --configured-accent-rgb: 0 255 0; }' });
    expect((await colours()).text).toBe('rgb(255, 0, 0)');
  });

  it('works without the host: no shell module is requested and no window failure shows', async () => {
    const { page } = session;
    const errors: string[] = [];
    page.on('pageerror', (error) => errors.push(String(error)));
    server.requests.length = 0;
    await open();
    await page.keyboard.press('Space');
    await page.clock.fastForward(30_000);
    await page.keyboard.press('Alt+Shift+ArrowLeft');
    // Before compact mode, which hides the top line with the close button.
    await page.getByRole('button', { name: 'Close Lumivane' }).click();
    await page.keyboard.press('Control+Alt+c');
    await page.clock.runFor(500);
    await expect.poll(() => page.evaluate(() => document.documentElement.getAttribute('data-edge'))).toBe('left');
    expect(await page.locator('main.app-shell').getAttribute('data-compact')).toBe('true');
    await page.clock.fastForward(3000);
    expect(await text('.sr-status')).toBe('Ready');
    expect(server.requests.filter((path) => shellChunk.test(path))).toEqual([]);
    expect(server.requests.some((path) => /^\/assets\/index-/.test(path))).toBe(true);
    expect(await page.locator('#lumivane-custom-css').count()).toBe(0);
    expect(errors).toEqual([]);
  });
});

describe('the HUD with a stand-in host object', () => {
  it('loads the shell modules on demand, calls the commands in order and applies the user stylesheet', async () => {
    const { page } = session;
    await installStandInHost(page, {
      results: { load_custom_css: { path: '/cfg/custom.css', content: ':root{--hud-rgb: 40 0 0}' }, 'shell|event|listen': 7 },
    });
    server.requests.length = 0;
    await open();
    const hudBackground = () => page.locator('.hud').evaluate((hud) => getComputedStyle(hud).backgroundColor);
    await expect.poll(hudBackground).toBe('rgba(40, 0, 0, 0.94)');
    const calls = await hostCalls(page);
    expect(calls.map(([command]) => command)).toEqual([
      'dock_window',
      'set_always_on_top',
      'load_custom_css',
      'shell|event|listen',
    ]);
    expect(calls[3]?.[1]).toEqual({ event: 'custom-css-changed', handler: 1 });

    await deliverHostEvent(page, ':root{--hud-rgb: 0 40 0}');
    await expect.poll(hudBackground).toBe('rgba(0, 40, 0, 0.94)');
    expect(await page.locator('head > :last-child').getAttribute('id')).toBe('lumivane-custom-css');

    await page.getByRole('button', { name: 'Close Lumivane' }).click();
    await expect
      .poll(async () => (await hostCalls(page)).at(-1))
      .toEqual(['shell|window|close', { label: 'main' }]);
    const chunks = server.requests.filter((path) => shellChunk.test(path)).map((path) => path.replace(/-.*/, ''));
    expect(chunks.sort()).toEqual(['/assets/commands', '/assets/events', '/assets/window']);
  });
});
