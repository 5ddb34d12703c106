import { describe, expect, it } from 'vitest';
import { openHud, useSharedBrowser, type BrowserSession, type PageServer } from './harness.ts';

describe('page boot in a plain browser', () => {
  let server: PageServer;
  let session: BrowserSession;
  useSharedBrowser((shared) => ({ server, session } = shared));

  it('mounts the shell into #root without script errors', async () => {
    const errors: string[] = [];
    session.page.on('pageerror', (error) => errors.push(String(error)));
    await openHud(session.page, server);
    expect(await session.page.locator('#root > main.app-shell').count()).toBe(1);
    expect(errors).toEqual([]);
  });
});
