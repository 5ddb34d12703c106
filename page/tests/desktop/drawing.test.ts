// What the program draws into its transparent window: every pixel as the
// page drew it, transparent ones included, once an overlay has closed, while
// the clock runs in the compact strip, and from the first paint after a
// restart on.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import {
  MARK_CORNER,
  ROOT,
  Session,
  saveCapture,
  captureScreenAt,
  captureWindow,
  comesToShow,
  differingPixels,
  findWindow,
  geometry,
  markedFrame,
  pageSettled,
  removeFolder,
  startDirect,
  startDisplay,
  freshHome,
  useProgram,
  waitFor,
  windowSettlesAt,
  xdotool,
  type Capture,
  type Frame,
  type Geometry,
  type RunningProgram,
} from './harness';

const OUTSIDE = ['mousemove', '960', '1000'];
// Partial and whole repaints of an antialiased edge or a blur can round a
// few levels apart; a trace left over from an earlier frame differs by far
// more (a closed editor's text, a tooltip's shadow over the desktop).
const ROUNDING = 8;
const SCREENSHOTS = join(ROOT, 'build/screenshots');

/** Keeps both captures as files when they differ. */
async function keepWhenDiffering(name: string, differing: number, actual: Capture, expected: Capture): Promise<number> {
  if (differing > 0) {
    mkdirSync(SCREENSHOTS, { recursive: true });
    const base = join(SCREENSHOTS, `drawing-${name.replace(/[^a-z0-9]+/gi, '-')}`);
    await saveCapture(actual, `${base}-actual.png`);
    await saveCapture(expected, `${base}-expected.png`);
  }
  return differing;
}

/**
 * Waits until the window, and the screen where it is, show `expected`: the
 * program repaints what a fade left behind once updates go quiet. Resolves
 * with the pixels that still differ, window and screen.
 */
async function comesBackTo(
  running: RunningProgram,
  name: string,
  expected: Frame,
  { screen = true, timeoutMs = 15_000 } = {},
): Promise<[number, number]> {
  const { desktop, id } = running;
  const inWindow = await comesToShow(() => captureWindow(desktop.display, id), expected.window, ROUNDING, timeoutMs);
  const differing = await keepWhenDiffering(name, inWindow.differing, inWindow.last, expected.window);
  if (!screen) return [differing, 0];
  const onScreen = await comesToShow(
    () => captureScreenAt(desktop.display, expected.geometry),
    expected.screen,
    ROUNDING,
    timeoutMs,
  );
  return [differing, await keepWhenDiffering(`${name} on screen`, onScreen.differing, onScreen.last, expected.screen)];
}

/** Stores the settings and the agenda, reloads, and waits for the docked window. */
async function showPage(
  running: RunningProgram,
  settings: Record<string, unknown>,
  agenda?: string,
): Promise<Geometry> {
  const { session, desktop, id } = running;
  await session.execute(
    `localStorage.setItem('lumivane.settings', arguments[0]);
     if (arguments[1] !== null) localStorage.setItem('lumivane.agenda', arguments[1]);`,
    JSON.stringify(settings),
    agenda ?? null,
  );
  await session.reload();
  await xdotool(desktop.display, ...OUTSIDE);
  await xdotool(desktop.display, 'windowactivate', '--sync', id);
  return waitFor('the docked window', async () => {
    const g = await geometry(desktop.display, id);
    const inner = await session.execute<{ width: number; height: number }>(
      'return { width: innerWidth * devicePixelRatio, height: innerHeight * devicePixelRatio }',
    );
    return inner.width === g.width && inner.height === g.height && g;
  });
}

/** Waits until the page holds an element matching `selector`, or none when `present` is false. */
function pageHolds(running: RunningProgram, selector: string, present = true): Promise<boolean> {
  return waitFor(`${selector} ${present ? 'to show' : 'to go'}`, async () =>
    (await running.session.execute<boolean>('return !!document.querySelector(arguments[0])', selector)) === present,
  );
}

/**
 * The window as the page draws it afresh in its present state: a resize
 * gives the web view a new store that the page fills anew, so nothing that
 * earlier frames left can be in it.
 */
async function freshFrame(running: RunningProgram, g: Geometry): Promise<Frame> {
  const { desktop, session, id } = running;
  const display = desktop.display;
  const inner = (width: number) =>
    waitFor(`the page ${width} device pixels wide`, async () =>
      (await session.execute<number>('return Math.round(innerWidth * devicePixelRatio)')) === width,
    );
  await xdotool(display, 'windowsize', id, String(g.width - 2), String(g.height));
  await waitFor('the narrower window', async () => (await geometry(display, id)).width === g.width - 2);
  await inner(g.width - 2);
  await xdotool(display, 'windowsize', id, String(g.width), String(g.height));
  await waitFor('the window back', async () => (await geometry(display, id)).width === g.width);
  await inner(g.width);
  await pageSettled(session);
  return markedFrame(display, session, id);
}

/** The remaining time that the top line (or the compact strip's clock) shows, in seconds. */
async function remainingShown(running: RunningProgram): Promise<number> {
  const text = await running.session.execute<string>(
    "return (document.querySelector('.now strong') || document.querySelector('.compact-clock')).textContent",
  );
  return text
    .trim()
    .split(':')
    .reduce((total, part) => total * 60 + Number(part), 0);
}

/** Waits for the needle to show the clock playing, paused or stopped. */
async function clockIs(running: RunningProgram, state: 'playing' | 'paused' | 'stopped'): Promise<void> {
  await waitFor(`the clock ${state}`, () =>
    running.session.execute<boolean>(
      "return document.querySelector('.playhead').dataset.playbackState === arguments[0]",
      state,
    ),
  );
}

describe.each([1, 2])('at GDK scale %i, the window after an overlay or a tooltip has closed', (scale) => {
  let running: RunningProgram;
  useProgram((r) => (running = r), { env: { GDK_SCALE: String(scale) } });

  const key = (...keys: string[]) => xdotool(running.desktop.display, 'key', ...keys);

  it.each([
    { name: 'the agenda editor', open: () => key('ctrl+e'), close: () => key('Escape'), shown: '.editor-overlay' },
    { name: 'the settings panel', open: () => key('ctrl+comma'), close: () => key('Escape'), shown: '.settings-overlay' },
    { name: 'the item editor', open: () => key('Return'), close: () => key('Escape'), shown: '.item-overlay' },
    {
      name: 'a segment tooltip',
      open: () => xdotool(running.desktop.display, 'mousemove', '960', String(105 * scale)),
      close: () => xdotool(running.desktop.display, ...OUTSIDE),
      shown: '.timeline-segment:hover',
    },
  ])('$name leaves every pixel as it was', async ({ name, open, close, shown }) => {
    const { desktop, session, id } = running;
    const g = await showPage(running, {});
    const before = await freshFrame(running, g);
    await open();
    await pageHolds(running, shown);
    await waitFor('it to show', async () => differingPixels(await captureWindow(desktop.display, id), before.window) > 200);
    await close();
    await pageHolds(running, shown, false);
    await pageSettled(session);
    expect(await comesBackTo(running, name, before)).toEqual([0, 0]);
  });

  it('the remaining-time prompt leaves every pixel as it was', async () => {
    const { session } = running;
    // Due at once: 20 seconds left of a 30-second warning.
    const g = await showPage(running, {}, 'Alpha 20s\nBeta 5m');
    const before = await freshFrame(running, g);
    await key('space');
    await pageHolds(running, '.time-prompt');
    // The prompt in full, over a clock that has gone on.
    await waitFor('the prompt to come in', () =>
      session.execute<boolean>(
        "return document.querySelector('.time-prompt').getAnimations({ subtree: true }).every((a) => a.playState !== 'running')",
      ),
    );
    await waitFor('the clock to go on', async () => (await remainingShown(running)) <= 18);
    // The restart closes the prompt and stops the clock at 0, as before.
    await key('ctrl+r');
    await pageHolds(running, '.time-prompt', false);
    await clockIs(running, 'stopped');
    await pageSettled(session);
    expect(await comesBackTo(running, 'prompt', before)).toEqual([0, 0]);
  });
});

describe('the timeline after the focus has moved along the segments', () => {
  let running: RunningProgram;
  useProgram((r) => (running = r));

  // A focused segment's tooltip fades in and the one it leaves fades out; a
  // trace of a fade stays only in some runs, depending on when frames land,
  // so the moves are made many times and with different pauses between keys.
  const PAUSES = [0, 30, 60, 100, 150, 250];
  const RUNS = 24;
  const MOVES = ['ctrl+l', 'Home', 'Right', 'Right'];

  it('leaves no fading tooltip behind', { retry: 0, timeout: 300_000 }, async () => {
    const { desktop, session } = running;
    const display = desktop.display;
    // Each run ends on the same segment, so every run must come to show
    // what the page draws afresh there.
    const moves = async (pause: number) => {
      const keysBefore = await session.execute<number>('return window.__keys');
      for (const [i, name] of MOVES.entries()) {
        await xdotool(display, 'key', name);
        if (i < MOVES.length - 1) await new Promise((r) => setTimeout(r, pause));
      }
      await waitFor('the page to take the keys', async () =>
        (await session.execute<number>('return window.__keys')) === keysBefore + MOVES.length,
      );
      await pageSettled(session);
    };
    const g = await showPage(running, {});
    // The keys the page takes, modifiers aside.
    await session.execute(`
      window.__keys = 0;
      window.addEventListener('keydown', (e) => {
        if (!['Control', 'Shift', 'Alt', 'Meta'].includes(e.key)) window.__keys++;
      }, true);
    `);
    await moves(PAUSES.at(-1)!);
    const fresh = await freshFrame(running, g);
    const traces: string[] = [];
    for (let run = 0; run < RUNS; run++) {
      const pause = PAUSES[run % PAUSES.length];
      await moves(pause);
      // Within the test's time even when every run leaves a trace.
      const [count] = await comesBackTo(running, `focus moves ${run}`, fresh, { screen: false, timeoutMs: 8_000 });
      if (count > 0) traces.push(`run ${run} (${pause} ms between keys): ${count} pixels`);
    }
    expect(traces).toEqual([]);
  });
});
describe('the compact strip with the clock running', () => {
  let running: RunningProgram;
  useProgram((r) => (running = r));

  const controls = () =>
    running.session.execute<string>("return getComputedStyle(document.querySelector('.compact-window-controls')).opacity");

  // The strip is drawn afresh at the start; after the clock has run and the
  // dock buttons have come and gone, the restart puts it back in that state,
  // and what the page leaves transparent must show the desktop as it is.
  it.each(['top', 'bottom', 'left', 'right'])('at the %s edge leaves transparent what the page leaves transparent', async (edge) => {
    const { desktop, session } = running;
    const display = desktop.display;
    const g = await showPage(running, { edge, compactMode: true });
    const fresh = await freshFrame(running, g);
    const startsWith = await remainingShown(running);

    await xdotool(display, 'key', 'space');
    await clockIs(running, 'playing');
    await waitFor('the clock to run 3 s', async () => (await remainingShown(running)) <= startsWith - 3);
    // The pointer brings the dock buttons, and they fade out once it leaves.
    await xdotool(display, 'mousemove', String(g.x + Math.round(g.width / 2)), String(g.y + Math.round(g.height / 2)));
    await waitFor('the dock buttons', async () => (await controls()) === '1');
    await xdotool(display, ...OUTSIDE);
    await waitFor('the dock buttons gone', async () => (await controls()) === '0');
    await xdotool(display, 'key', 'ctrl+r');
    await clockIs(running, 'stopped');
    await waitFor('the clock back at the start', async () => (await remainingShown(running)) === startsWith);
    await pageSettled(session);

    expect(await comesBackTo(running, `compact ${edge}`, fresh)).toEqual([0, 0]);
  });
});

describe('the first paint after a restart', () => {
  // The start is watched for at least this long, and until the last frame shows.
  const WATCH_MS = 4000;

  it.each([
    { edge: 'top', compactMode: false, box: { x: 0, y: 0, width: 1920, height: 240 } },
    { edge: 'left', compactMode: false, box: { x: 0, y: 0, width: 400, height: 1080 } },
    { edge: 'bottom', compactMode: true, box: { x: 0, y: 1080 - 76, width: 1920, height: 76 } },
    { edge: 'left', compactMode: true, box: { x: 0, y: 0, width: 170, height: 1080 } },
    { edge: 'right', compactMode: true, box: { x: 1920 - 170, y: 0, width: 170, height: 1080 } },
  ])('docked $edge (compact $compactMode) holds nothing of another layout', async ({ edge, compactMode, box }) => {
    const display = await startDisplay();
    const home = freshHome();
    const env = { ...display.env, ...home.env };
    try {
      // A first run stores the settings, docks, and shows the frame that the
      // next start must come to; closing it saves the window.
      let last: Frame | undefined;
      const session = await Session.start(env);
      try {
        const id = await findWindow(display);
        await xdotool(display, ...OUTSIDE);
        await session.execute("localStorage.setItem('lumivane.settings', arguments[0])", JSON.stringify({ edge, compactMode }));
        await session.reload();
        await windowSettlesAt(display, id, box);
        const running: RunningProgram = { desktop: { display, home, env, stop: async () => {} }, session, id };
        last = await freshFrame(running, await geometry(display, id));
        await session.execute(
          "setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50); return true;",
        );
        expect(await session.waitForExit()).toBe(0);
      } finally {
        await session.stop();
      }

      const expected = last.window;
      const program = startDirect(env);
      try {
        const id = await findWindow(display);
        const watchUntil = Date.now() + WATCH_MS;
        const captures: Capture[] = [];
        let shown = false;
        await waitFor(
          'the last frame',
          async () => {
            const capture = await captureWindow(display, id);
            captures.push(capture);
            shown ||= differingPixels(capture, expected, ROUNDING, MARK_CORNER) === 0;
            return shown && Date.now() >= watchUntil;
          },
          30_000,
          0,
        ).catch(async (error) => {
          await keepWhenDiffering('first paint', 1, captures.at(-1)!, expected);
          throw error;
        });
        // Each frame shows the last one, or nothing yet (black).
        const strays = captures
          .filter((c) => c.width === expected.width && c.height === expected.height)
          .map((c) => {
            let count = 0;
            for (let i = 0; i < c.rgb.length; i += 3) {
              const p = i / 3;
              if (p % c.width < MARK_CORNER && p < MARK_CORNER * c.width) continue;
              const near = (k: number) => Math.abs(c.rgb[i + k] - expected.rgb[i + k]) <= ROUNDING;
              const empty = c.rgb[i] === 0 && c.rgb[i + 1] === 0 && c.rgb[i + 2] === 0;
              if (!(near(0) && near(1) && near(2)) && !empty) count++;
            }
            return count;
          });
        expect(strays.length).toBeGreaterThan(3);
        expect(Math.max(...strays)).toBe(0);
      } finally {
        await program.stop();
      }
    } finally {
      await display.stop();
      await removeFolder(home.dir);
    }
  });
});
