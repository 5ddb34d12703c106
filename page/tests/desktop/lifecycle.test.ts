// The program's life from the desktop: first start, close, exit status.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import {
  Session,
  findWindow,
  setFontResolution,
  startDesktop,
  waitFor,
  watchCreatedWindows,
  windowSettlesAt,
  type Desktop,
} from './harness';

describe('the program', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session | undefined;

  beforeEach(async () => {
    desktop = await startDesktop();
  });
  afterEach(async () => {
    await session?.stop();
    session = undefined;
    await desktop?.stop();
  });

  // The definition's 1180 x 300 and 280 x 180 are logical pixels: GDK
  // multiplies them by its whole-number scale, and the host by a fractional
  // one that the font resolution gives.
  it.each([
    { what: 'at scale 1', env: {}, dpi: undefined, size: [1180, 300], dock: [1920, 240] },
    { what: 'at GDK scale 2', env: { GDK_SCALE: '2' }, dpi: undefined, size: [2360, 600], dock: [1920, 600] },
    { what: 'at Xft.dpi 144 (scale 1.5)', env: {}, dpi: 144, size: [1770, 450], dock: [1920, 450] },
  ])('creates its window at 1180 x 300 logical pixels on a first start $what, before the page docks it', async ({ env, dpi, size, dock }) => {
    if (dpi) await setFontResolution(desktop.display, dpi);
    // The page's first dock request resizes the window at once, so the
    // size is taken from the window's creation on the display.
    const watch = watchCreatedWindows(desktop.display);
    try {
      session = await Session.start({ ...desktop.env, ...env });
      const id = await findWindow(desktop.display);
      const created = await waitFor('the window\'s creation', () => watch.created().find((w) => w.id === id));
      expect([created.width, created.height]).toEqual(size);
      // A window about as wide as the screen counts as docked along the top
      // at the first request, which keeps its height.
      await windowSettlesAt(desktop.display, id, { x: 0, y: 0, width: dock[0], height: dock[1] }, 15_000);
    } finally {
      await watch.stop();
    }
  });

  it('ends with status 0 when the page closes its window, leaving the window state', async () => {
    session = await Session.start(desktop.env);
    await findWindow(desktop.display);
    // The page's close button; the click is made after the script returned,
    // since the page goes away with the window.
    await session.execute(`setTimeout(() => document.querySelector('button[aria-label="Close Lumivane"]').click(), 50);`);
    expect(await session.waitForExit()).toBe(0);
    const stateFile = join(desktop.home.configFolder, '.window-state.json');
    expect(existsSync(stateFile)).toBe(true);
    expect(Object.keys(JSON.parse(readFileSync(stateFile, 'utf8')))).toContain('main');
  });

  it('keeps the page\'s local storage from one run to the next', async () => {
    session = await Session.start(desktop.env);
    await session.execute("localStorage.setItem('lumivane.desktop-test', 'kept')");
    await session.execute(
      "setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50)",
    );
    expect(await session.waitForExit()).toBe(0);
    await session.stop();
    session = await Session.start(desktop.env);
    expect(await session.execute("return localStorage.getItem('lumivane.desktop-test')")).toBe('kept');
  });
});
