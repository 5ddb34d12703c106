// Docking and the window level in the real program, read back from the X
// server: on a 1920 x 1080 screen at GDK scale 1, and again at scale 2 where
// every thickness and margin doubles in device pixels.
import { isDeepStrictEqual } from 'node:util';
import { describe, expect, it } from 'vitest';

import {
  Session,
  geometry,
  hostCaughtUp,
  mappedTooltips,
  properties,
  storeSettingsAndReload,
  useProgram,
  waitFor,
  windowBox,
  windowSettlesAt,
  xdotool,
  type Box,
  type Desktop,
} from './harness';

type DockRequest = {
  edge: string;
  compactMode: boolean;
  compactLabelChars: number;
  edgeMargin: number;
  resetDimensions: boolean;
};

const request = (overrides: Partial<DockRequest>): DockRequest => ({
  edge: 'top',
  compactMode: false,
  compactLabelChars: 14,
  edgeMargin: 0,
  resetDimensions: false,
  ...overrides,
});

for (const scale of [1, 2]) {
  describe(`the page's own dock requests at GDK scale ${scale}`, () => {
    let desktop: Desktop & { stop(): Promise<void> };
    let session: Session;
    let id: string;
    const s = (n: number) => Math.round(n * scale);

    useProgram((running) => ({ desktop, session, id } = running), { env: { GDK_SCALE: String(scale) } });

    const box = () => windowBox(desktop.display, id);
    const settlesAt = (want: Box) => windowSettlesAt(desktop.display, id, want);
    const storeSettings = (settings: Record<string, unknown>) => storeSettingsAndReload(session, settings);
    const status = () => session.execute<string>("return document.querySelector('[role=status]').textContent");

    // The window opens at 1180 x 300 logical pixels: narrower than the
    // screen at scale 1, so the first request docks with the default
    // height; at scale 2 it is wider than the screen, counts as docked
    // along the top, and its height is kept.
    const firstHeight = scale === 1 ? 240 : s(300);

    it('docks to the top when the page starts', async () => {
      await settlesAt({ x: 0, y: 0, width: 1920, height: firstHeight });
      expect(await status()).not.toBe('Could not dock the window');
    });

    it('follows the stored edge and margin after a reload', async () => {
      await storeSettings({ edge: 'bottom', edgeMargin: 20 });
      await settlesAt({ x: 0, y: 1080 - firstHeight - s(20), width: 1920, height: firstHeight });
    });

    it('moves to the edge chosen with Alt+Shift and an arrow key', async () => {
      await storeSettings({ edge: 'bottom', edgeMargin: 20 });
      await settlesAt({ x: 0, y: 1080 - firstHeight - s(20), width: 1920, height: firstHeight });
      // The key goes straight to the page: openbox keeps Alt+Shift+arrows
      // for its own desktop switching.
      const press = (key: string) =>
        session.execute(
          "window.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], altKey: true, shiftKey: true, bubbles: true, cancelable: true }))",
          key,
        );
      await press('ArrowLeft');
      await settlesAt({ x: s(20), y: 0, width: s(400), height: 1080 });
      await press('ArrowRight');
      await settlesAt({ x: 1920 - s(400) - s(20), y: 0, width: s(400), height: 1080 });
    });

    it('shrinks to the compact strip in compact mode', async () => {
      await storeSettings({ edge: 'right', edgeMargin: 0, compactMode: true, compactLabelChars: 14 });
      await settlesAt({ x: 1920 - s(170), y: 0, width: s(170), height: 1080 });
      await storeSettings({ edge: 'right', edgeMargin: 0, compactMode: false });
      await settlesAt({ x: 1920 - s(400), y: 0, width: s(400), height: 1080 });
    });

    it("takes the edge button's tooltip down once the strip has moved to the edge pressed", async () => {
      await storeSettings({ edge: 'top', edgeMargin: 0, compactMode: true, compactLabelChars: 14 });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(76) });
      // Over the strip first, so that its controls show.
      await xdotool(desktop.display, 'mousemove', '960', String(s(30)));
      const button = await waitFor('the edge button', () =>
        session.execute<{ x: number; y: number } | null>(`
          const button = document.querySelector('.compact-edge-button[data-dock-edge=bottom]');
          const r = button && button.getBoundingClientRect();
          return r && r.width > 0 ? { x: r.x + r.width / 2, y: r.y + r.height / 2 } : null;
        `),
      );
      const at = await box();
      await xdotool(desktop.display, 'mousemove', String(at.x + s(button.x)), String(at.y + s(button.y)));
      await waitFor('the tooltip', async () => (await mappedTooltips(desktop.display)).length > 0, 10_000);
      await xdotool(desktop.display, 'click', '1');
      await settlesAt({ x: 0, y: 1080 - s(76), width: 1920, height: s(76) });
      await waitFor('the tooltip to be taken down', async () => (await mappedTooltips(desktop.display)).length === 0, 10_000);
    });

    it('clears and sets keep-above with the stored setting', async () => {
      const above = async () =>
        ((await properties(desktop.display, id)).get('_NET_WM_STATE') ?? '').includes('_NET_WM_STATE_ABOVE');
      await storeSettings({ edge: 'right', alwaysOnTop: false });
      await waitFor('keep-above cleared', async () => !(await above()), 10_000);
      await storeSettings({ edge: 'right', alwaysOnTop: true });
      await waitFor('keep-above set', above, 10_000);
    });

    it('says "Could not dock the window" for a stored edge the host refuses, and stays put', async () => {
      await storeSettings({ edge: 'left' });
      const before: Box = { x: 0, y: 0, width: s(400), height: 1080 };
      await settlesAt(before);
      await storeSettings({ edge: 'Top' });
      await waitFor('the dock failure in the status region', async () => (await status()) === 'Could not dock the window');
      expect(await session.execute('return document.documentElement.dataset.edge')).toBe('Top');
      expect(await box()).toEqual(before);
    });
  });

  describe(`docking at GDK scale ${scale}`, () => {
    let desktop: Desktop & { stop(): Promise<void> };
    let session: Session;
    let id: string;
    const s = (n: number) => Math.round(n * scale);

    useProgram((running) => ({ desktop, session, id } = running), { env: { GDK_SCALE: String(scale) } });

    async function dock(overrides: Partial<DockRequest>): Promise<void> {
      const answer = await session.invoke('dock_window', request(overrides));
      expect(answer).toEqual({ ok: true, value: null });
    }

    const settlesAt = (want: Box) => windowSettlesAt(desktop.display, id, want);

    async function keptAbove(): Promise<boolean> {
      return ((await properties(desktop.display, id)).get('_NET_WM_STATE') ?? '').includes('_NET_WM_STATE_ABOVE');
    }

    it('docks to each edge with the default thickness of the mode', async () => {
      const cases: [Partial<DockRequest>, Box][] = [
        [{ edge: 'top', resetDimensions: true }, { x: 0, y: 0, width: 1920, height: s(240) }],
        [{ edge: 'bottom', resetDimensions: true }, { x: 0, y: 1080 - s(240), width: 1920, height: s(240) }],
        [{ edge: 'left', resetDimensions: true }, { x: 0, y: 0, width: s(400), height: 1080 }],
        [{ edge: 'right', resetDimensions: true }, { x: 1920 - s(400), y: 0, width: s(400), height: 1080 }],
        [{ edge: 'top', compactMode: true, resetDimensions: true }, { x: 0, y: 0, width: 1920, height: s(76) }],
        [
          { edge: 'right', compactMode: true, compactLabelChars: 14, resetDimensions: true },
          { x: 1920 - s(170), y: 0, width: s(170), height: 1080 },
        ],
      ];
      for (const [overrides, box] of cases) {
        await dock(overrides);
        await settlesAt(box);
      }
    });

    it('keeps the margin from the docked edge', async () => {
      await dock({ edge: 'top', edgeMargin: 50, resetDimensions: true });
      await settlesAt({ x: 0, y: s(50), width: 1920, height: s(240) });
      await dock({ edge: 'bottom', edgeMargin: 50, resetDimensions: true });
      await settlesAt({ x: 0, y: 1080 - s(240) - s(50), width: 1920, height: s(240) });
      await dock({ edge: 'left', edgeMargin: 30, resetDimensions: true });
      await settlesAt({ x: s(30), y: 0, width: s(400), height: 1080 });
    });

    it('remembers a size the user gave the bar across a switch to compact mode and back', async () => {
      await dock({ edge: 'top', resetDimensions: true });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(240) });
      await xdotool(desktop.display, 'windowsize', id, '1920', String(s(320)));
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(320) });
      await dock({ edge: 'top', compactMode: true });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(76) });
      await dock({ edge: 'top' });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(320) });
    });

    it('records the size that the request before set, even when the requests come at once', async () => {
      // Each burst leaves the page in one script, before the window manager
      // has answered the first resize.
      const cases: [Partial<DockRequest>[], Box, Partial<DockRequest>, Box][] = [
        [
          [{ edge: 'left' }, { edge: 'top' }, { edge: 'left' }],
          { x: 0, y: 0, width: s(400), height: 1080 },
          { edge: 'top' },
          { x: 0, y: 0, width: 1920, height: s(240) },
        ],
        [
          [{ edge: 'top', compactMode: true }, { edge: 'top' }, { edge: 'top', compactMode: true }],
          { x: 0, y: 0, width: 1920, height: s(76) },
          { edge: 'top' },
          { x: 0, y: 0, width: 1920, height: s(240) },
        ],
      ];
      for (const [burst, box, next, nextBox] of cases) {
        await dock({ edge: 'top', resetDimensions: true });
        await settlesAt({ x: 0, y: 0, width: 1920, height: s(240) });
        const answers = await session.evaluate<unknown[]>(
          "return await Promise.all(arguments[0].map((r) => window.__lumivaneIpc.invoke('dock_window', r)));",
          burst.map(request),
        );
        expect(answers).toEqual(burst.map(() => null));
        await settlesAt(box);
        await dock(next);
        await settlesAt(nextBox);
      }
    });

    it('lets the user shrink a compact strip to 80 x 60, a normal bar only to 280 x 180', async () => {
      await dock({ edge: 'top', compactMode: true, resetDimensions: true });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(76) });
      await xdotool(desktop.display, 'windowsize', id, '40', '30');
      await settlesAt({ x: 0, y: 0, width: 80, height: 60 });
      await dock({ edge: 'top', resetDimensions: true });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(240) });
      await xdotool(desktop.display, 'windowsize', id, '40', '30');
      await settlesAt({ x: 0, y: 0, width: 280, height: 180 });
    });

    it('sets and clears the keep-above state without moving the window', async () => {
      await dock({ edge: 'bottom', resetDimensions: true });
      const box: Box = { x: 0, y: 1080 - s(240), width: 1920, height: s(240) };
      await settlesAt(box);
      for (const alwaysOnTop of [false, false, true, true, false, true]) {
        expect(await session.invoke('set_always_on_top', { alwaysOnTop })).toEqual({ ok: true, value: null });
        await waitFor(`keep-above ${alwaysOnTop}`, async () => (await keptAbove()) === alwaysOnTop, 10_000);
        const now = await geometry(desktop.display, id);
        expect({ x: now.x, y: now.y, width: now.width, height: now.height }).toEqual(box);
      }
    });

    it('refuses an unsupported edge and bad arguments, leaving the window where it is', async () => {
      await dock({ edge: 'left', resetDimensions: true });
      const box: Box = { x: 0, y: 0, width: s(400), height: 1080 };
      await settlesAt(box);
      expect(await session.invoke('dock_window', request({ edge: 'Top' }))).toEqual({
        ok: false,
        value: 'Unsupported dock edge: Top',
      });
      expect(await session.invoke('dock_window', request({ compactLabelChars: 5.5 }))).toEqual({
        ok: false,
        value:
          'invalid args `compactLabelChars` for command `dock_window`: invalid type: a floating-point number ' +
          '`5.5`, expected an unsigned 32-bit integer (0 to 4294967295)',
      });
      const { edge: _edge, ...withoutEdge } = request({});
      expect(await session.invoke('dock_window', withoutEdge)).toEqual({
        ok: false,
        value: 'invalid args `edge` for command `dock_window`: missing field `edge`',
      });
      expect(await session.invoke('set_always_on_top', { alwaysOnTop: 'true' })).toEqual({
        ok: false,
        value: 'invalid args `alwaysOnTop` for command `set_always_on_top`: invalid type: a string, expected a boolean',
      });
      const now = await geometry(desktop.display, id);
      expect({ x: now.x, y: now.y, width: now.width, height: now.height }).toEqual(box);
    });

    it('answers load_custom_css with the stylesheet path and text', async () => {
      // (The web view hands object answers over with their members by name,
      // so the order the host wrote them in is not visible here.)
      const answer = await session.invoke('load_custom_css', {});
      expect(answer.ok).toBe(true);
      const value = answer.value as { path: string; content: string };
      expect(Object.keys(value).sort()).toEqual(['content', 'path']);
      expect(value.path).toBe(`${desktop.home.configFolder}/custom.css`);
      expect(value.content).toContain(':root {');
    });
  });
}

// Bursts of the page's own dock keys, a few milliseconds apart: each dock
// request must read the size that the one before it set, however the window
// manager's answers to the earlier resizes fall between them.
for (const scale of [1, 2]) {
  describe(`dock key bursts at GDK scale ${scale}`, () => {
    let desktop: Desktop & { stop(): Promise<void> };
    let session: Session;
    let id: string;
    const s = (n: number) => Math.round(n * scale);

    useProgram((running) => ({ desktop, session, id } = running), { env: { GDK_SCALE: String(scale) } });

    const REPETITIONS = 18; // three of each gap
    const gapOf = (repetition: number) => repetition % 6; // 0 to 5 ms
    // The top bar's height as the first dock found it (see the first block).
    const topHeight = scale === 1 ? 240 : s(300);
    const top: Box = { x: 0, y: 0, width: 1920, height: topHeight };
    const compactTop: Box = { x: 0, y: 0, width: 1920, height: s(76) };
    const left: Box = { x: 0, y: 0, width: s(400), height: 1080 };

    type Key = { key: string; ctrlKey?: boolean; altKey?: boolean; shiftKey?: boolean };
    const edgeKey = (key: string): Key => ({ key, altKey: true, shiftKey: true });
    const compactKey: Key = { key: 'c', ctrlKey: true, altKey: true };

    // In one page script, so that the gaps are the page's own timers.
    const pressAll = (keys: Key[], gapMs: number) =>
      session.evaluate(
        `const [keys, gap] = arguments;
         for (const [i, init] of keys.entries()) {
           if (i > 0) await new Promise((r) => setTimeout(r, gap));
           window.dispatchEvent(new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true }));
         }`,
        keys,
        gapMs,
      );

    const pageState = () =>
      session.execute<{ edge: string; compactMode: boolean; dataEdge: string }>(
        `const stored = JSON.parse(localStorage.getItem('lumivane.settings'));
         return { edge: stored.edge, compactMode: stored.compactMode, dataEdge: document.documentElement.dataset.edge };`,
      );

    // The page first: once it has stored the burst's last setting, it has
    // sent its last request, and once the host has answered a later call it
    // has handled that request; only then does the window's place count.
    async function settlesWithPage(box: Box, edge: string, compactMode: boolean, what: string): Promise<void> {
      const want = { edge, compactMode, dataEdge: edge };
      let seen: unknown;
      await waitFor(
        `the page at ${JSON.stringify(want)}`,
        async () => isDeepStrictEqual((seen = await pageState()), want),
        20_000,
      ).catch((error) => {
        throw new Error(`${what}: ${String(error)}; last seen ${JSON.stringify(seen)}`);
      });
      await hostCaughtUp(session);
      await windowSettlesAt(desktop.display, id, box).catch((error) => {
        throw new Error(`${what}: ${String(error)}`);
      });
      expect(await pageState(), what).toEqual(want);
    }

    it('ends an edge burst (left, up, left) at the left edge, as the page says', { timeout: 300_000 }, async () => {
      await settlesWithPage(top, 'top', false, 'at start');
      for (let repetition = 0; repetition < REPETITIONS; repetition++) {
        const gap = gapOf(repetition);
        await pressAll([edgeKey('ArrowLeft'), edgeKey('ArrowUp'), edgeKey('ArrowLeft')], gap);
        await settlesWithPage(left, 'left', false, `repetition ${repetition}, ${gap} ms apart`);
        await pressAll([edgeKey('ArrowUp')], 0);
        await settlesWithPage(top, 'top', false, `back to the top after repetition ${repetition}`);
      }
    });

    it('ends three quick compact toggles in the compact strip, and the next one at the top bar', { timeout: 300_000 }, async () => {
      await settlesWithPage(top, 'top', false, 'at start');
      for (let repetition = 0; repetition < REPETITIONS; repetition++) {
        const gap = gapOf(repetition);
        await pressAll([compactKey, compactKey, compactKey], gap);
        await settlesWithPage(compactTop, 'top', true, `repetition ${repetition}, ${gap} ms apart`);
        await pressAll([compactKey], 0);
        await settlesWithPage(top, 'top', false, `the toggle after repetition ${repetition}`);
      }
    });
  });
}
