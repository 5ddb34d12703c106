// The settings panel's number fields typed key by key in the built page,
// with a stand-in host that records the dock requests: the field keeps the
// typed text and caret, stores only whole numbers inside the range while the
// user types, and applies its rule when committed. The window follows the
// stored values only.
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, beforeEach, describe, expect, test } from 'vitest';
import { settingsStorageKey } from '../../engine/settings.ts';
import {
  hostCalls,
  installStandInHost,
  openBrowser,
  seedStorage,
  servePage,
  storedValue,
  type BrowserSession,
  type PageServer,
} from './harness.ts';

let server: PageServer;
let session: BrowserSession;
let page: Page;

beforeAll(async () => {
  server = await servePage();
  session = await openBrowser();
  page = session.page;
  await installStandInHost(page);
  await seedStorage(page, {});
});
afterAll(async () => {
  await session?.close();
  await server?.close();
});
beforeEach(async () => {
  await page.goto(server.url);
  await page.getByRole('button', { name: 'Open settings' }).click();
});

type Member = 'edgeMargin' | 'compactLabelChars';
const fields: Record<Member, RegExp> = { edgeMargin: /^Edge margin/, compactLabelChars: /^Compact label length/ };
const field = (member: Member) => page.getByRole('spinbutton', { name: fields[member] });

/** Waits until the page has rendered and run its effects for what just happened. */
const settle = () =>
  page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => setTimeout(done, 0)))));

async function stored(member: Member): Promise<number> {
  await settle();
  return JSON.parse((await storedValue(page, settingsStorageKey)) ?? '{}')[member];
}

async function dockedValues(member: Member): Promise<unknown[]> {
  await settle();
  return (await hostCalls(page)).filter(([command]) => command === 'dock_window').map(([, args]) => args[member]);
}

/** Consecutive repeats dropped: the values as a setting went through them. */
const changes = (values: readonly number[]) => values.filter((value, i) => i === 0 || value !== values[i - 1]);

describe('number fields typed key by key', () => {
  test.each([
    // member, keys typed over the selected value, stored after each key, commit key, committed value
    ['edgeMargin', '12.5', [1, 12, 12, 12], 'Enter', 13],
    ['edgeMargin', '-2.5', [0, -2, -2, -2], 'Tab', -2],
    ['edgeMargin', '5.5', [5, 5, 5], 'Enter', 6],
    ['edgeMargin', '-40', [0, -4, -40], 'Tab', -40],
    ['edgeMargin', '500', [5, 50, 50], 'Enter', 400],
    ['compactLabelChars', '5.5', [5, 5, 5], 'Tab', 6],
    ['compactLabelChars', '25', [14, 25], 'Enter', 25],
    ['compactLabelChars', '10', [14, 10], 'Tab', 10],
    ['compactLabelChars', '39', [14, 39], 'Enter', 39],
  ] as const)('%s: "%s" stores %j while typed; %s commits %i', async (member, keys, storedAfter, commitKey, committed) => {
    const initial = await stored(member);
    await field(member).click();
    await page.keyboard.press('Control+a');
    const seen: number[] = [];
    for (const key of keys) {
      await page.keyboard.press(key);
      seen.push(await stored(member));
    }
    expect(seen).toEqual(storedAfter);
    // The text stayed as typed: the caret never jumped.
    expect(await field(member).inputValue()).toBe(keys);
    await page.keyboard.press(commitKey);
    expect(await stored(member)).toBe(committed);
    expect(await field(member).inputValue()).toBe(String(committed));
    expect(await dockedValues(member)).toEqual(changes([initial, ...storedAfter, committed]));
  });

  test('a step of the arrows and a paste are complete values, stored at once', async () => {
    const margin = field('edgeMargin');
    await margin.click();
    await page.keyboard.press('ArrowUp');
    expect(await stored('edgeMargin')).toBe(1);
    await page.context().grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.evaluate(() => navigator.clipboard.writeText('12.5'));
    await page.keyboard.press('Control+a');
    await page.keyboard.press('Control+v');
    expect(await stored('edgeMargin')).toBe(13);
    expect(await margin.inputValue()).toBe('13');
    expect(await dockedValues('edgeMargin')).toEqual([0, 1, 13]);
  });

  test('Escape closes the panel and commits what was typed', async () => {
    await field('edgeMargin').click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type('500');
    expect(await stored('edgeMargin')).toBe(50);
    await page.keyboard.press('Escape');
    expect(await page.locator('.settings-overlay').count()).toBe(0);
    expect(await stored('edgeMargin')).toBe(400);
    expect(await dockedValues('edgeMargin')).toEqual([0, 5, 50, 400]);
  });

  test.each([
    ['edgeMargin', '12.5', 13],
    ['compactLabelChars', '3', 4],
  ] as const)('%s: Ctrl+Alt+C over the typed "%s" stores %i and the toggle', async (member, keys, committed) => {
    await field(member).click();
    await page.keyboard.press('Control+a');
    await page.keyboard.type(keys);
    await page.keyboard.press('Control+Alt+c');
    expect(await page.locator('.settings-overlay').count()).toBe(0);
    expect(await stored(member)).toBe(committed);
    expect(JSON.parse((await storedValue(page, settingsStorageKey)) ?? '{}').compactMode).toBe(true);
    expect(await page.locator('main.app-shell').getAttribute('data-compact')).toBe('true');
  });
});
