// The window-state file: written when the window closes, applied at the
// next start.
import { spawnSync } from 'node:child_process';
import { closeSync, existsSync, ftruncateSync, mkdirSync, openSync, readFileSync, statSync, utimesSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import {
  Session,
  findWindow,
  freshHome,
  removeFolder,
  setFontResolution,
  startDisplay,
  storeSettingsAndReload,
  useFresh,
  windowSettlesAt,
  xdotool,
  waitFor,
  type Box,
  type Display,
  type Home,
} from './harness';

type TestDesktop = { display: Display; home: Home; env: NodeJS.ProcessEnv };

async function openDesktop(): Promise<TestDesktop> {
  const display = await startDisplay();
  const home = freshHome();
  return { display, home, env: { ...display.env, ...home.env } };
}

async function closeDesktop(desktop: TestDesktop | undefined): Promise<void> {
  await desktop?.display.stop();
  // The web view's helper processes may still be writing their caches.
  if (desktop) await removeFolder(desktop.home.dir);
}

const stateFile = (desktop: TestDesktop) => join(desktop.home.configFolder, '.window-state.json');

// Starts the program, runs `during` on its window, then closes it through
// the page as the close button does and waits for the exit status 0.
async function runOnce(
  desktop: TestDesktop,
  during: (id: string, session: Session) => Promise<void>,
  env: NodeJS.ProcessEnv = {},
): Promise<void> {
  const session = await Session.start({ ...desktop.env, ...env });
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

const settlesAt = (desktop: TestDesktop, id: string, want: Box) => windowSettlesAt(desktop.display, id, want, 15_000);


// Each test has a display and a home of its own, so that a retry starts
// from nothing that the failed attempt left.
function useDesktop(receive: (desktop: TestDesktop) => void, prepare?: (desktop: TestDesktop) => Promise<void>): void {
  useFresh(
    async () => {
      const desktop = await openDesktop();
      try {
        await prepare?.(desktop);
      } catch (error) {
        await closeDesktop(desktop);
        throw error;
      }
      return desktop;
    },
    closeDesktop,
    receive,
    { each: true },
  );
}

describe('the window-state file', () => {
  let desktop: TestDesktop;
  useDesktop((d) => (desktop = d));

  const file = () => stateFile(desktop);
  const at = (id: string, want: Box) => settlesAt(desktop, id, want);

  it('is written when the window closes, holding "main" in the file layout', async () => {
    expect(existsSync(file())).toBe(false);
    await runOnce(desktop, async (id) => {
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
    // As a run that left the bar thinner and away from the edge wrote it.
    mkdirSync(desktop.home.configFolder, { recursive: true });
    const main = { width: 1800, height: 200, x: 60, y: 90, prev_x: 0, prev_y: 0 };
    writeFileSync(
      file(),
      JSON.stringify({ main: { ...main, maximized: false, visible: true, decorated: false, fullscreen: false } }, null, 2),
    );
    await runOnce(desktop, async (id) => {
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

describe('the configuration folder around the window-state file', () => {
  let desktop: TestDesktop;
  useDesktop((d) => (desktop = d));

  const inFolder = (name: string) => join(desktop.home.configFolder, name);

  it('loses none of the user\'s files, and the temporaries of a killed run go at the start', async () => {
    mkdirSync(desktop.home.configFolder, { recursive: true });
    // The id of a process that has ended.
    const ended = spawnSync('true').pid;
    const stale = [`.window-state.json.lumivane-tmp-${ended}-0`, `.custom.css.lumivane-tmp-${ended}-0`];
    const users = ['.window-state.json.backup', '.window-state.json.old123', '.window-state.json.Ab3XyZ'];
    const old = new Date(Date.now() - 5 * 60_000);
    for (const name of [...stale, ...users]) {
      writeFileSync(inFolder(name), `{"written by": "${name}"}`);
      utimesSync(inFolder(name), old, old);
    }
    await runOnce(desktop, async () => {
      await waitFor('the temporaries to go', () => stale.every((name) => !existsSync(inFolder(name))));
    });
    for (const name of users) expect(readFileSync(inFolder(name), 'utf8')).toBe(`{"written by": "${name}"}`);
    expect(existsSync(inFolder('.window-state.json'))).toBe(true);
  });

  it('refuses a 2 GiB window-state file unread: the window comes at once, and the file stays until the exit save', async () => {
    const size = 2 * 1024 ** 3;
    mkdirSync(desktop.home.configFolder, { recursive: true });
    const fd = openSync(stateFile(desktop), 'w');
    ftruncateSync(fd, size); // sparse: no disk space taken
    closeSync(fd);
    await runOnce(desktop, async (id) => {
      // A clean start docks the defined 1180 x 300 window along the top at 240.
      await settlesAt(desktop, id, { x: 0, y: 0, width: 1920, height: 240 });
      expect(statSync(stateFile(desktop)).size).toBe(size);
    });
    expect(Object.keys(JSON.parse(readFileSync(stateFile(desktop), 'utf8')))).toEqual(['main']);
  });
});

// A compact strip is smaller than the definition's minimum of 280 x 180
// logical pixels; the next start gives it back as it was, and the page's
// first dock request keeps it.
for (const scale of [1, 2]) {
  describe(`a restored compact strip at GDK scale ${scale}`, () => {
    let desktop: TestDesktop;
    useDesktop((d) => (desktop = d));

    const s = (n: number) => Math.round(n * scale);
    const env = { GDK_SCALE: String(scale) };
    const saved = () => JSON.parse(readFileSync(stateFile(desktop), 'utf8')).main;

    it('keeps its size below the minimum from one run to the next, along the top and the right', async () => {
      const top: Box = { x: 0, y: 0, width: 1920, height: s(76) };
      const right: Box = { x: 1920 - s(170), y: 0, width: s(170), height: 1080 };
      await runOnce(desktop, async (id, session) => {
        await storeSettingsAndReload(session, { edge: 'top', compactMode: true });
        await settlesAt(desktop, id, top);
      }, env);
      expect(saved()).toMatchObject({ width: top.width, height: top.height });
      await runOnce(desktop, async (id, session) => {
        await settlesAt(desktop, id, top);
        await storeSettingsAndReload(session, { edge: 'right', compactMode: true });
        await settlesAt(desktop, id, right);
      }, env);
      expect(saved()).toMatchObject({ width: right.width, height: right.height, x: right.x });
      await runOnce(desktop, async (id) => {
        await settlesAt(desktop, id, right);
      }, env);
      expect(saved()).toMatchObject({ width: right.width, height: right.height, x: right.x });
    });
  });
}

describe('the minimum size at a fractional scale', () => {
  let desktop: TestDesktop;
  useDesktop(
    (d) => (desktop = d),
    (d) => setFontResolution(d.display, 144),
  );

  it('is the definition\'s 280 x 180 logical pixels times 1.5 until the page docks', async () => {
    // A stored edge that the host refuses keeps the page from docking, so
    // the minimum that the window was created with stays.
    await runOnce(desktop, async (_id, session) => {
      await storeSettingsAndReload(session, { edge: 'Top' });
    });
    await runOnce(desktop, async (id) => {
      await settlesAt(desktop, id, { x: 0, y: 0, width: 1920, height: 450 });
      await xdotool(desktop.display, 'windowsize', id, '100', '100');
      await settlesAt(desktop, id, { x: 0, y: 0, width: 420, height: 270 });
    });
  });
});
