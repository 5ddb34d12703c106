// The program's life from the desktop: first start, close, exit status,
// and the end of its web process.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import {
  MARK_CORNER,
  Session,
  captureWindow,
  comesToShow,
  differingPixels,
  findWindow,
  markedFrame,
  pageSettled,
  setFontResolution,
  startDesktop,
  startDirect,
  waitFor,
  watchCreatedWindows,
  webProcess,
  windowBox,
  windowSettlesAt,
  xdotool,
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

  describe('whose web process ends', () => {
    const kill = (pid: number) => process.kill(pid, 'SIGKILL');

    // The session ends with the page (the driver drops it), so the new page is
    // seen from outside: its start-up dock, its pixels and a stylesheet save.
    it('loads its page again in the same window, with the stored agenda and settings and the clock at 0, stopped', async () => {
      const docked = { x: 0, y: 840, width: 1920, height: 240 };
      // A first run stores the agenda and the edge and shows the frame that
      // every start with them comes to.
      session = await Session.start(desktop.env);
      await session.execute("localStorage.setItem('lumivane.agenda', 'Plan 2m\\nBuild 3m')");
      await session.execute("localStorage.setItem('lumivane.settings', JSON.stringify({ edge: 'bottom', _version: 8 }))");
      await session.reload();
      const first = await findWindow(desktop.display);
      await windowSettlesAt(desktop.display, first, docked);
      await pageSettled(session);
      const stopped = (await markedFrame(desktop.display, session, first)).window;
      await session.execute("setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50)");
      expect(await session.waitForExit()).toBe(0);

      const run = startDirect(desktop.env);
      try {
        const id = await findWindow(desktop.display);
        await windowSettlesAt(desktop.display, id, docked);
        expect((await comesToShow(() => captureWindow(desktop.display, id), stopped, 0)).differing).toBe(0);
        await xdotool(desktop.display, 'windowactivate', '--sync', id);
        await xdotool(desktop.display, 'key', 'space');
        await waitFor('the clock to run', async () => differingPixels(stopped, await captureWindow(desktop.display, id), 0, MARK_CORNER) > 0);
        // Moved off its edge, so that the new page's own dock request shows.
        await xdotool(desktop.display, 'windowmove', id, '0', '100');
        await waitFor('the window to move', async () => (await windowBox(desktop.display, id)).y === 100);

        kill(await webProcess(desktop.home));
        await windowSettlesAt(desktop.display, id, docked, 30_000);
        expect(await findWindow(desktop.display)).toBe(id);
        // The stored agenda and edge, the clock at 0 and stopped: the frame of the first start.
        expect((await comesToShow(() => captureWindow(desktop.display, id), stopped, 0)).differing).toBe(0);
        // The new page has its channel: the stylesheet's saves reach it.
        writeFileSync(join(desktop.home.configFolder, 'custom.css'), ':root { --hud-rgb: 150 20 20; }\n');
        await waitFor('the saved stylesheet in the new page', async () =>
          differingPixels(stopped, await captureWindow(desktop.display, id)) > 1000,
        );
        expect(run.child.exitCode).toBe(null);
      } finally {
        await run.stop();
      }
    });

    it('ends with status 101 and a message once the process has ended three times in a short time', async () => {
      const run = startDirect(desktop.env);
      try {
        await findWindow(desktop.display);
        const ended: number[] = [];
        for (let i = 0; i < 3; i++) {
          const pid = await webProcess(desktop.home, ended);
          kill(pid);
          ended.push(pid);
        }
        const exit = await Promise.race([
          run.exited,
          new Promise<undefined>((done) => setTimeout(done, 15_000)),
        ]);
        expect(exit?.code).toBe(101);
        // One report, at the point of giving up.
        expect(exit?.stderr.match(/^fatal error on thread .*$/gm)).toEqual([
          "fatal error on thread 'main': error while running Lumivane: the page's web process ended 3 times within 30 s " +
            '(the last time it crashed); the page is not loaded again',
        ]);
        // Ended through the usual exit steps, which save the window state.
        const stateFile = join(desktop.home.configFolder, '.window-state.json');
        expect(Object.keys(JSON.parse(readFileSync(stateFile, 'utf8')))).toContain('main');
      } finally {
        await run.stop();
      }
    });
  });
});
