// How the program ends from outside: the desktop's close requests and the
// signals of a logout, `kill` or Ctrl+C. Each ends it as its close button
// does: exit status 0 and the window state of that run written.
import { cpSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import {
  Session,
  findWindow,
  freshHome,
  removeFolder,
  requestClose,
  startDirect,
  startDisplay,
  storeSettingsAndReload,
  waitFor,
  windowSettlesAt,
  xdotool,
  type Box,
  type Display,
  type Home,
} from './harness';

const TOP: Box = { x: 0, y: 0, width: 1920, height: 240 };
const COMPACT_TOP: Box = { x: 0, y: 0, width: 1920, height: 76 };
const BOTTOM: Box = { x: 0, y: 840, width: 1920, height: 240 };
const RIGHT: Box = { x: 1520, y: 0, width: 400, height: 1080 };

interface Situation {
  what: string;
  edge?: 'bottom' | 'right'; // stored before the start
  compactToggle?: boolean;
  box: Box; // where the window stands when it is asked to close
}

const SITUATIONS: Situation[] = [
  { what: 'after its first dock', box: TOP },
  { what: 'after a compact toggle', compactToggle: true, box: COMPACT_TOP },
  { what: 'docked at the bottom', edge: 'bottom', box: BOTTOM },
  { what: 'docked at the right', edge: 'right', box: RIGHT },
];

const ROUNDS = 10; // of every situation, so 40 fresh starts a way of closing

describe('the program, ended from outside', () => {
  let display: Display;
  // Data folders whose stored settings dock at an edge, copied into every
  // fresh home of a start docked there.
  const storedEdges = new Map<string, Home>();
  const homes: Home[] = [];

  const saved = (home: Home): Box => {
    const { x, y, width, height } = JSON.parse(readFileSync(join(home.configFolder, '.window-state.json'), 'utf8')).main;
    return { x, y, width, height };
  };

  // A fresh start in the situation, with the window standing where it says.
  async function startIn(situation: Situation) {
    const home = freshHome();
    homes.push(home);
    const stored = situation.edge && storedEdges.get(situation.edge);
    if (stored) cpSync(stored.env.XDG_DATA_HOME!, home.env.XDG_DATA_HOME!, { recursive: true });
    const run = startDirect({ ...display.env, ...home.env });
    const id = await findWindow(display);
    await windowSettlesAt(display, id, situation.compactToggle ? TOP : situation.box, 15_000);
    if (situation.compactToggle) {
      await xdotool(display, 'windowactivate', '--sync', id);
      await xdotool(display, 'key', 'ctrl+alt+c');
      await windowSettlesAt(display, id, situation.box, 15_000);
    }
    return { home, run, id };
  }

  beforeAll(async () => {
    display = await startDisplay();
    for (const edge of ['bottom', 'right'] as const) {
      const home = freshHome();
      homes.push(home);
      const session = await Session.start({ ...display.env, ...home.env });
      try {
        await storeSettingsAndReload(session, { edge });
        await session.execute("setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50)");
        expect(await session.waitForExit()).toBe(0);
      } finally {
        await session.stop();
      }
      storedEdges.set(edge, home);
    }
  });
  afterAll(async () => {
    await display?.stop();
    for (const home of homes) await removeFolder(home.dir);
  });

  // Retried, a close request that is lost now and then would pass.
  describe.each([
    { how: 'delete' as const, request: 'WM_DELETE_WINDOW (Alt+F4, the close button of a window manager)' },
    { how: 'net' as const, request: "_NET_CLOSE_WINDOW (a taskbar's close)" },
  ])('on $request', ({ how }) => {
    it(
      `ends with status 0 and the run's window state, ${ROUNDS * SITUATIONS.length} fresh starts in ${SITUATIONS.length} situations`,
      { retry: 0, timeout: 900_000 },
      async () => {
        for (let round = 1; round <= ROUNDS; round++) {
          for (const situation of SITUATIONS) {
            const { home, run, id } = await startIn(situation);
            try {
              await requestClose(display, id, how);
              const exit = await Promise.race([run.exited, new Promise<undefined>((done) => setTimeout(done, 10_000))]);
              expect(exit?.code, `round ${round}, ${situation.what}: the program's end`).toBe(0);
              expect(saved(home), `round ${round}, ${situation.what}: the saved window`).toEqual(situation.box);
            } finally {
              await run.stop();
            }
          }
        }
      },
    );
  });

  it('ends on a close request while the page\'s confirmation dialog is open', { retry: 0 }, async () => {
    const home = freshHome();
    homes.push(home);
    const session = await Session.start({ ...display.env, ...home.env });
    try {
      const id = await findWindow(display);
      await windowSettlesAt(display, id, TOP, 15_000);
      // A modal dialog holds its window group's grab, under which GTK itself drops close requests.
      await session.execute("setTimeout(() => confirm('Reset every setting?'), 0)");
      await waitFor('the confirmation dialog', async () => (await session.alertText()) === 'Reset every setting?');
      await requestClose(display, id, 'delete');
      expect(await session.waitForExit(10_000)).toBe(0);
      expect(saved(home)).toEqual(TOP);
    } finally {
      await session.stop();
    }
  });

  // A logout sends SIGHUP or SIGTERM, `kill` SIGTERM, Ctrl+C SIGINT.
  it.each(['SIGTERM', 'SIGHUP', 'SIGINT'] as const)(
    'ends with status 0 on %s, saving the window state that the next start brings back',
    { retry: 0 },
    async (signal) => {
      const compact = SITUATIONS[1]!;
      const { home, run } = await startIn(compact);
      try {
        run.child.kill(signal);
        const exit = await Promise.race([run.exited, new Promise<undefined>((done) => setTimeout(done, 10_000))]);
        expect(exit?.code).toBe(0);
        expect(saved(home)).toEqual(COMPACT_TOP);
      } finally {
        await run.stop();
      }
      // The compact strip comes back as thin as it was.
      const again = startDirect({ ...display.env, ...home.env });
      try {
        await windowSettlesAt(display, await findWindow(display), COMPACT_TOP, 15_000);
      } finally {
        await again.stop();
      }
    },
  );
});
