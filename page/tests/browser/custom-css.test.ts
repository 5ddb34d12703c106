// The user stylesheet on the built page, delivered by a stand-in host: what a
// user rule can change, and how the page takes the text it is given.
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, test } from 'vitest';
import {
  deliverHostEvent,
  installStandInHost,
  openBrowser,
  seedStorage,
  useSharedServer,
  type BrowserSession,
  type PageServer,
  type StandInAnswers,
} from './harness.ts';

let server: PageServer;
let session: BrowserSession | undefined;
let page: Page;

useSharedServer((shared) => (server = shared));
afterEach(async () => {
  await session?.close();
  session = undefined;
});

let pageErrors: string[];

/** A fresh browser whose stand-in host answers as told, on the given agenda. */
async function open(answers: StandInAnswers, agenda?: string): Promise<void> {
  session = await openBrowser();
  page = session.page;
  pageErrors = [];
  page.on('pageerror', (error) => pageErrors.push(String(error)));
  await installStandInHost(page, answers);
  await seedStorage(page, {}, agenda);
  await page.goto(server.url);
  await page.locator('main.app-shell').waitFor();
}

const loaded = (content: string): StandInAnswers => ({
  results: { load_custom_css: { path: '/cfg/custom.css', content } },
});
const background = (selector: string) =>
  page.locator(selector).first().evaluate((element) => getComputedStyle(element).backgroundColor);

describe('a user stylesheet', () => {
  test('that redefines --color-transparent changes every transparent fill', async () => {
    // A 20-second item prompts as soon as the clock starts.
    await open(loaded(':root { --color-transparent: rgb(1 2 3 / 50%); }'), 'A 20s\nB 5m');
    const tinted = 'rgba(1, 2, 3, 0.5)';
    // The page's body already took its fill from the token.
    await expect.poll(() => background('body')).toBe(tinted);
    await page.keyboard.press('Space');
    await page.locator('.prompt-dismiss').waitFor();
    await page.getByRole('button', { name: 'Open settings' }).click();
    const fills = {
      segment: await background('.timeline-segment'),
      choice: await background('.choice:not(.active)'),
      dismiss: await background('.prompt-dismiss'),
    };
    expect(fills).toEqual({ segment: tinted, choice: tinted, dismiss: tinted });
  });

  test('that cannot be loaded leaves no rejection unhandled; later saves still apply', async () => {
    await open({ rejections: { load_custom_css: 'unknown path' } });
    await page.getByRole('button', { name: 'Open settings' }).click();
    expect(await page.locator('.css-note code').textContent()).toBe('Available in the desktop app');
    expect(await page.locator('#lumivane-custom-css').count()).toBe(0);
    await deliverHostEvent(page, ':root { --hud-rgb: 0 40 0; }');
    await expect.poll(() => background('.settings-overlay')).toBe('rgba(0, 40, 0, 0.94)');
    expect(pageErrors).toEqual([]);
  });

  test('saved with a byte-order mark keeps its first rule, loaded and changed', async () => {
    await open(loaded('\uFEFF:root { --hud-rgb: 40 0 0; }'));
    const hud = () => background('.hud');
    await expect.poll(hud).toBe('rgba(40, 0, 0, 0.94)');
    await deliverHostEvent(page, '\uFEFF:root { --hud-rgb: 0 40 0; }');
    await expect.poll(hud).toBe('rgba(0, 40, 0, 0.94)');
  });
});
