// What the program draws into its transparent window: every pixel as the
// page drew it, transparent ones included, once an overlay has closed, while
// the clock runs in the compact strip, and from the first paint after a
// restart on.
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import {
  ROOT,
  Session,
  saveCapture,
  captureScreenAt,
  captureWindow,
  differingPixels,
  findWindow,
  geometry,
  removeFolder,
  sleep,
  startDirect,
  startDisplay,
  freshHome,
  steadyWindow,
  useProgram,
  waitFor,
  xdotool,
  type Capture,
  type Display,
  type Geometry,
  type RunningProgram,
} from './harness';

const OUTSIDE = ['mousemove', '960', '1000'];
// Partial and whole repaints of an antialiased edge or a blur can round a
// few levels apart; a trace left over from an earlier frame differs by far
// more (a closed editor's text, a tooltip's shadow over the desktop).
const ROUNDING = 8;
const SCREENSHOTS = join(ROOT, 'build/screenshots');

/** How many pixels differ; both captures are kept as files when any does. */
async function compared(name: string, actual: Capture, expected: Capture, tolerance = 0): Promise<number> {
  const count = differingPixels(actual, expected, tolerance);
  if (count > 0) {
    mkdirSync(SCREENSHOTS, { recursive: true });
    const base = join(SCREENSHOTS, `drawing-${name.replace(/[^a-z0-9]+/gi, '-')}`);
    await saveCapture(actual, `${base}-actual.png`);
    await saveCapture(expected, `${base}-expected.png`);
  }
  return count;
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

async function until(display: Display, id: string, what: string, changed: (c: Capture) => boolean): Promise<void> {
  await waitFor(what, async () => changed(await captureWindow(display, id)), 10_000, 100);
}

describe.each([1, 2])('at GDK scale %i, the window after an overlay or a tooltip has closed', (scale) => {
  let running: RunningProgram;
  useProgram((r) => (running = r), { env: { GDK_SCALE: String(scale) } });

  const key = (...keys: string[]) => xdotool(running.desktop.display, 'key', ...keys);

  it.each([
    { name: 'the agenda editor', open: () => key('ctrl+e'), close: () => key('Escape') },
    { name: 'the settings panel', open: () => key('ctrl+comma'), close: () => key('Escape') },
    { name: 'the item editor', open: () => key('Return'), close: () => key('Escape') },
    {
      name: 'a segment tooltip',
      open: () => xdotool(running.desktop.display, 'mousemove', '960', String(105 * scale)),
      close: () => xdotool(running.desktop.display, ...OUTSIDE),
    },
  ])('$name leaves every pixel as it was', async ({ name, open, close }) => {
    const { desktop, id } = running;
    const g = await showPage(running, {});
    const before = await steadyWindow(desktop.display, id);
    const shownBefore = await captureScreenAt(desktop.display, g);
    await open();
    await until(desktop.display, id, 'it to show', (c) => differingPixels(c, before) > 200);
    await close();
    expect(await compared(name, await steadyWindow(desktop.display, id), before, ROUNDING)).toBe(0);
    expect(await compared(`${name} on screen`, await captureScreenAt(desktop.display, g), shownBefore, ROUNDING)).toBe(0);
  });

  it('the remaining-time prompt leaves every pixel as it was', async () => {
    const { desktop, session, id } = running;
    // Due at once: 20 seconds left of a 30-second warning.
    await showPage(running, {}, 'Alpha 20s\nBeta 5m');
    const before = await steadyWindow(desktop.display, id);
    await key('space');
    await waitFor('the prompt', () => session.execute<boolean>("return !!document.querySelector('.time-prompt')"));
    await sleep(1500);
    // The restart closes the prompt and stops the clock at 0, as before.
    await key('ctrl+r');
    await waitFor('the prompt to close', () => session.execute<boolean>("return !document.querySelector('.time-prompt')"));
    expect(await compared('prompt', await steadyWindow(desktop.display, id), before, ROUNDING)).toBe(0);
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

  it('leaves no fading tooltip behind', { retry: 0, timeout: 300_000 }, async () => {
    const { desktop, id } = running;
    const display = desktop.display;
    const key = async (name: string, pause: number) => {
      await xdotool(display, 'key', name);
      await sleep(pause);
    };
    const g = await showPage(running, {});
    const traces: string[] = [];
    for (let run = 0; run < RUNS; run++) {
      const pause = PAUSES[run % PAUSES.length];
      await key('ctrl+l', pause);
      await key('Home', pause);
      await key('Right', pause);
      await key('Right', 0);
      const drawn = await steadyWindow(display, id);
      // A resize gives the web view a new store that the page fills afresh.
      await xdotool(display, 'windowsize', id, String(g.width - 2), String(g.height));
      await waitFor('the narrower window', async () => (await geometry(display, id)).width === g.width - 2);
      await xdotool(display, 'windowsize', id, String(g.width), String(g.height));
      await waitFor('the window back', async () => (await geometry(display, id)).width === g.width);
      const fresh = await steadyWindow(display, id);
      const count = await compared(`focus moves ${run}`, drawn, fresh, ROUNDING);
      if (count > 0) traces.push(`run ${run} (${pause} ms between keys): ${count} pixels`);
    }
    expect(traces).toEqual([]);
  });
});

describe('the compact strip with the clock running', () => {
  let running: RunningProgram;
  useProgram((r) => (running = r));

  it.each(['top', 'bottom', 'left', 'right'])('at the %s edge leaves transparent what the page leaves transparent', async (edge) => {
    const { desktop, id } = running;
    const display = desktop.display;
    const g = await showPage(running, { edge, compactMode: true });
    await xdotool(display, 'key', 'space');
    await sleep(3000);
    // The pointer brings the dock buttons, and they fade out once it leaves.
    await xdotool(display, 'mousemove', String(g.x + Math.round(g.width / 2)), String(g.y + Math.round(g.height / 2)));
    await sleep(1000);
    await xdotool(display, ...OUTSIDE);
    await sleep(1500);
    await xdotool(display, 'key', 'space');
    const drawn = await steadyWindow(display, id);
    const shown = await captureScreenAt(display, g);

    // A resize gives the web view a new store that the page fills afresh:
    // the reference of what the page draws in this state.
    await xdotool(display, 'windowsize', id, String(g.width - 1), String(g.height));
    await waitFor('the narrower window', async () => (await geometry(display, id)).width === g.width - 1);
    await xdotool(display, 'windowsize', id, String(g.width), String(g.height));
    await waitFor('the window back', async () => (await geometry(display, id)).width === g.width);
    const fresh = await steadyWindow(display, id);
    const reference = await captureScreenAt(display, g);

    // In the window, and over the desktop, where what the page leaves
    // transparent must show the desktop as it is.
    expect(await compared(`compact ${edge}`, drawn, fresh, ROUNDING)).toBe(0);
    expect(await compared(`compact ${edge} on screen`, shown, reference, ROUNDING)).toBe(0);
  });
});

describe('the first paint after a restart', () => {
  it.each([
    { edge: 'top', compactMode: false },
    { edge: 'left', compactMode: false },
    { edge: 'bottom', compactMode: true },
    { edge: 'left', compactMode: true },
    { edge: 'right', compactMode: true },
  ])('docked $edge (compact $compactMode) holds nothing of another layout', async (settings) => {
    const display = await startDisplay();
    const home = freshHome();
    const env = { ...display.env, ...home.env };
    try {
      // A first run stores the settings and docks; closing it saves the window.
      const session = await Session.start(env);
      try {
        const id = await findWindow(display);
        await session.execute("localStorage.setItem('lumivane.settings', arguments[0])", JSON.stringify(settings));
        await session.reload();
        await steadyWindow(display, id);
        await session.execute(
          "setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50); return true;",
        );
        expect(await session.waitForExit()).toBe(0);
      } finally {
        await session.stop();
      }

      await xdotool(display, ...OUTSIDE);
      const program = startDirect(env);
      try {
        const id = await findWindow(display);
        const captures: Capture[] = [];
        const end = Date.now() + 4000;
        while (Date.now() < end) captures.push(await captureWindow(display, id));
        const last = await steadyWindow(display, id);
        // Each earlier frame shows the final one, or nothing yet (black).
        const strays = captures
          .filter((c) => c.width === last.width && c.height === last.height)
          .map((c) => {
            let count = 0;
            for (let i = 0; i < c.rgb.length; i += 3) {
              const same = c.rgb[i] === last.rgb[i] && c.rgb[i + 1] === last.rgb[i + 1] && c.rgb[i + 2] === last.rgb[i + 2];
              const empty = c.rgb[i] === 0 && c.rgb[i + 1] === 0 && c.rgb[i + 2] === 0;
              if (!same && !empty) count++;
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
