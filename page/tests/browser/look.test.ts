import { join } from 'node:path';
import { describe, expect, it } from 'vitest';
import {
  DEFAULT_VIEWPORT,
  SCREENSHOT_DIR,
  openHud,
  useSharedBrowser,
  type BrowserSession,
  type PageServer,
} from './harness.ts';

// Screenshots for a person to look at (build/screenshots, not committed);
// the assertions only check what the picture must at least show.
describe('the HUD at its default window size', () => {
  let server: PageServer;
  let session: BrowserSession;
  useSharedBrowser((shared) => ({ server, session } = shared), { screenshots: true, viewport: DEFAULT_VIEWPORT });

  it('paints the panel inside the transparent page, stopped and running', async () => {
    const { page } = session;
    await page.clock.install({ time: new Date('2026-01-05T09:00:00Z') });
    await openHud(page, server);
    const panel = await page.locator('.hud').boundingBox();
    expect(panel).toEqual({ x: 8, y: 8, width: DEFAULT_VIEWPORT.width - 16, height: DEFAULT_VIEWPORT.height - 16 });
    expect(await page.evaluate(() => getComputedStyle(document.body).backgroundColor)).toBe('rgba(0, 0, 0, 0)');
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'hud-stopped.png'), omitBackground: true });

    await page.getByRole('button', { name: 'Start timeline' }).click();
    await page.clock.runFor(500);
    await page.clock.fastForward(7 * 60_000 - 500);
    await page.clock.runFor(100);
    await page.screenshot({ path: join(SCREENSHOT_DIR, 'hud-running.png'), omitBackground: true });
    await expect.poll(() => page.locator('.now strong').textContent()).toBe('18:00');
  });
});
