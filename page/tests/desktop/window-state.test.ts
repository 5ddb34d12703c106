// The window-state file: written when the window closes, applied at the
// next start.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import {
  Session,
  findWindow,
  freshHome,
  geometry,
  removeFolder,
  startDisplay,
  waitFor,
  xdotool,
  type Display,
  type Home,
} from './harness';

describe('the window-state file', () => {
  let desktop: { display: Display; home: Home; env: NodeJS.ProcessEnv };
  beforeAll(async () => {
    const display = await startDisplay();
    const home = freshHome();
    desktop = { display, home, env: { ...display.env, ...home.env } };
  });
  afterAll(async () => {
    await desktop?.display.stop();
    // The web view's helper processes may still be writing their caches.
    if (desktop) await removeFolder(desktop.home.dir);
  });

  const file = () => join(desktop.home.configFolder, '.window-state.json');

  // Starts the program, runs `during` on its window, then closes it through
  // the page as the close button does and waits for the exit status 0.
  async function runOnce(during: (id: string, session: Session) => Promise<void>): Promise<void> {
    const session = await Session.start(desktop.env);
    try {
      const id = await findWindow(desktop.display);
      await during(id, session);
      // Fire and forget: the answer cannot arrive once the window is gone.
      await session.execute(
        "setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50); return true;",
      );
      expect(await session.waitForExit()).toBe(0);
    } finally {
      await session.stop();
    }
  }

  const at = (id: string, want: { x: number; y: number; width: number; height: number }) =>
    waitFor(`the window at ${JSON.stringify(want)}`, async () => {
      const g = await geometry(desktop.display, id);
      return g.x === want.x && g.y === want.y && g.width === want.width && g.height === want.height;
    });

  it('is written when the window closes, holding "main" in the file layout', async () => {
    expect(existsSync(file())).toBe(false);
    await runOnce(async (id) => {
      await at(id, { x: 0, y: 0, width: 1920, height: 240 }); // docked along the top
      // The user makes the bar thinner and drags it away from the edge.
      await xdotool(desktop.display, 'windowsize', id, '1800', '200');
      await xdotool(desktop.display, 'windowmove', id, '60', '90');
      await at(id, { x: 60, y: 90, width: 1800, height: 200 });
    });
    const text = readFileSync(file(), 'utf8');
    expect(text).toMatch(/^\{\n {2}"main": \{\n {4}"width": 1800,\n {4}"height": 200,\n {4}"x": 60,\n {4}"y": 90,\n/);
    expect(text.endsWith('\n  }\n}')).toBe(true);
    const saved = JSON.parse(text).main;
    expect(Object.keys(saved)).toEqual([
      'width', 'height', 'x', 'y', 'prev_x', 'prev_y', 'maximized', 'visible', 'decorated', 'fullscreen',
    ]);
    expect(saved).toMatchObject({ prev_x: 0, prev_y: 0, maximized: false, visible: true, decorated: false, fullscreen: false });
  });

  it('gives the next start its size and position before the page docks it', async () => {
    await runOnce(async (id) => {
      // The first dock request found the restored 1800 x 200 and kept its height.
      await at(id, { x: 0, y: 0, width: 1920, height: 200 });
    });
    // The move to the edge was recorded from where the restore had put it.
    expect(JSON.parse(readFileSync(file(), 'utf8')).main).toMatchObject({
      width: 1920,
      height: 200,
      x: 0,
      y: 0,
      prev_x: 60,
      prev_y: 90,
    });
  });
});
