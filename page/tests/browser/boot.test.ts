import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { openBrowser, openHud, servePage, type BrowserSession, type PageServer } from './harness.ts';

describe('page boot in a plain browser', () => {
  let server: PageServer;
  let session: BrowserSession;
  beforeAll(async () => {
    server = await servePage();
    session = await openBrowser();
  });
  afterAll(async () => {
    await session?.close();
    await server?.close();
  });

  it('mounts the shell into #root without script errors', async () => {
    const errors: string[] = [];
    session.page.on('pageerror', (error) => errors.push(String(error)));
    await openHud(session.page, server);
    expect(await session.page.locator('#root > main.app-shell').count()).toBe(1);
    expect(errors).toEqual([]);
  });
});
