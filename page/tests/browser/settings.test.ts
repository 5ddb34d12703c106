import { join } from 'node:path';
import type { Dialog, Page } from 'playwright-core';
import { beforeEach, describe, expect, it } from 'vitest';
import { defaultSettings, settingsStorageKey, settingsVersion } from '../../engine/settings.ts';
import { openCleanHud, SCREENSHOT_DIR, storedValue, useSharedBrowser, type PageServer } from './harness.ts';

let server: PageServer;
let page: Page;

useSharedBrowser((shared) => ({ server, page } = shared), { screenshots: true });
beforeEach(async () => {
  await openCleanHud(page, server);
  await page.getByRole('button', { name: 'Open settings' }).click();
  await page.locator('.settings-overlay').waitFor();
});

const storedSettings = async () => JSON.parse((await storedValue(page, settingsStorageKey)) ?? 'null');
const closeSettings = () => page.getByRole('button', { name: 'Close settings' }).click();

describe('settings panel in the page', () => {
  it('looks right, closed and with the shortcut sheet open', async () => {
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'settings-panel.png') });
    await page.locator('.shortcut-sheet summary').click();
    await page.locator('.settings-overlay').evaluate((panel) => panel.scrollTo(0, panel.scrollHeight));
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'settings-shortcuts.png') });
    expect(
      await page.locator('.shortcut-sheet summary').evaluate((summary) => getComputedStyle(summary, ':before').content),
    ).toBe('"\u2212"');
  });

  it('a picked accent colour re-themes the page at once', async () => {
    await page.locator('.color-control input').fill('#3366ff');
    expect(await page.locator('.color-control code').textContent()).toBe('#3366FF');
    await expect.poll(async () => (await storedSettings()).accentColor).toBe('#3366ff');
    await expect.poll(() => page.locator('.eyebrow').evaluate((caption) => getComputedStyle(caption).color)).toBe('rgb(51, 102, 255)');
  });

  it('the lock row locks the editing actions and can undo it', async () => {
    const lock = page.locator('.lock-setting');
    await lock.click();
    expect(await lock.getAttribute('aria-pressed')).toBe('true');
    expect(await lock.textContent()).toContain('Locked');
    expect(await page.locator('main.app-shell').getAttribute('data-locked')).toBe('true');
    expect(await page.getByRole('button', { name: 'Edit agenda' }).isDisabled()).toBe(true);
    await lock.click();
    expect(await page.locator('main.app-shell').getAttribute('data-locked')).toBe('false');
    expect(await page.getByRole('button', { name: 'Edit agenda' }).isDisabled()).toBe(false);
  });

  it('compact mode takes effect once the panel closes', async () => {
    await page.getByRole('checkbox', { name: /^Compact mode/ }).check();
    await expect.poll(async () => (await storedSettings()).compactMode).toBe(true);
    expect(await page.locator('main.app-shell').getAttribute('data-compact')).toBe('false');
    await closeSettings();
    await expect.poll(() => page.locator('main.app-shell').getAttribute('data-compact')).toBe('true');
  });

  it('an edge button docks to that edge and marks the root element', async () => {
    await page.locator('.choice-row button', { hasText: 'left' }).click();
    await expect.poll(() => page.evaluate(() => document.documentElement.dataset.edge)).toBe('left');
    expect(await page.locator('.choice.active').textContent()).toBe('left');
    expect(await page.locator('.choice.active').evaluate((choice) => getComputedStyle(choice).textTransform)).toBe('capitalize');
    await expect.poll(async () => (await storedSettings()).edge).toBe('left');
  });

  it('the margin field shows the stored value once committed', async () => {
    const field = page.getByRole('spinbutton', { name: /^Edge margin/ });
    await field.fill('500');
    await field.press('Enter');
    expect(await field.inputValue()).toBe('400');
    await expect.poll(async () => (await storedSettings()).edgeMargin).toBe(400);
    await field.fill('');
    await field.pressSequentially('-');
    await field.press('Tab');
    expect(await field.inputValue()).toBe('0');
    await expect.poll(async () => (await storedSettings()).edgeMargin).toBe(0);
  });

  it('"Reset all settings" asks first and does nothing when declined', async () => {
    await page.locator('.lock-setting').click();
    await page.getByRole('checkbox', { name: 'Keep above other windows' }).uncheck();
    await expect.poll(async () => {
      const { locked, alwaysOnTop } = await storedSettings();
      return [locked, alwaysOnTop];
    }).toEqual([true, false]);
    const changed = await storedSettings();

    const questions: string[] = [];
    const answer = (accept: boolean) => (dialog: Dialog) => {
      questions.push(`${dialog.type()}: ${dialog.message()}`);
      void (accept ? dialog.accept() : dialog.dismiss());
    };
    page.once('dialog', answer(false));
    await page.locator('.reset-all-button').click();
    expect(await storedSettings()).toEqual(changed);

    page.once('dialog', answer(true));
    await page.locator('.reset-all-button').click();
    await expect.poll(storedSettings).toEqual({ ...defaultSettings, _version: settingsVersion });
    expect(questions).toEqual([
      'confirm: Reset every Lumivane setting to its default value? Your agenda will be kept.',
      'confirm: Reset every Lumivane setting to its default value? Your agenda will be kept.',
    ]);
    expect(await page.locator('.settings-overlay').count()).toBe(1);
    expect(await page.locator('.lock-setting').getAttribute('aria-pressed')).toBe('false');
    await expect.poll(() => page.locator('.sr-status').textContent()).toBe('All settings reset');
  });

  it('"Reset appearance & layout" asks nothing and keeps the behaviour settings', async () => {
    let asked = false;
    const answer = (dialog: Dialog) => {
      asked = true;
      void dialog.dismiss();
    };
    page.on('dialog', answer);
    await page.locator('.lock-setting').click();
    await page.locator('.choice-row button', { hasText: 'bottom' }).click();
    await page.getByRole('button', { name: 'Reset appearance & layout' }).click();
    await expect.poll(async () => {
      const { edge, locked } = await storedSettings();
      return [edge, locked];
    }).toEqual(['top', true]);
    page.off('dialog', answer);
    expect(asked).toBe(false);
    await expect.poll(() => page.locator('.sr-status').textContent()).toBe('Appearance and layout reset');
  });

  it('without the host the stylesheet note says where it is available', async () => {
    expect(await page.locator('.css-note code').textContent()).toBe('Available in the desktop app');
  });
});
