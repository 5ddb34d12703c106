// The shell's drag regions: a press and drag on a marked element moves the
// window, a double press maximizes and restores it, and presses elsewhere
// (or with the editing lock on, when the page marks nothing) do nothing.
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { Session, findWindow, geometry, sleep, startDesktop, waitFor, xdotool, type Desktop, type Geometry } from './harness';

const DRAG = '[data-shell-drag-region="true"]';

describe('drag regions', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let id: string;

  beforeEach(async () => {
    desktop = await startDesktop();
    session = await Session.start(desktop.env);
    id = await findWindow(desktop.display);
    // The page docks the window to the top edge as it starts; measure after.
    await waitFor('the start-up dock', async () => {
      const g = await geometry(desktop.display, id);
      return g.x === 0 && g.y === 0 && g.width === 1920 && g.height === 240;
    });
    // ... and lays its view out anew for the docked size: let that finish,
    // so the first press is not handled late.
    await session.evaluate('await new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r)));');
    await sleep(500);
  });
  afterEach(async () => {
    await session?.stop();
    await desktop?.stop();
  });

  /** A point of the screen on a bare marked element (no child under it). */
  async function bareDragPoint(): Promise<{ x: number; y: number }> {
    const g = await geometry(desktop.display, id);
    const point = await session.execute<{ x: number; y: number } | null>(`
      // The HUD marks its own regions; a page without them gets its view root marked.
      if (!document.querySelector('${DRAG}')) {
        const view = document.querySelector('#root > *');
        view.setAttribute('data-shell-drag-region', 'true');
        view.style.minHeight = '100vh';
      }
      for (let y = 4; y < innerHeight; y += 8)
        for (let x = 4; x < innerWidth; x += 8) {
          const el = document.elementFromPoint(x, y);
          if (el && el.matches('${DRAG}')) return { x, y };
        }
      return null;
    `);
    expect(point).not.toBeNull();
    return { x: g.x + point!.x, y: g.y + point!.y };
  }

  async function press(x: number, y: number, moves: [number, number][] = []): Promise<void> {
    await xdotool(desktop.display, 'mousemove', String(x), String(y));
    await sleep(100);
    await xdotool(desktop.display, 'mousedown', '1');
    await sleep(100);
    for (const [dx, dy] of moves) {
      await xdotool(desktop.display, 'mousemove', String(x + dx), String(y + dy));
      await sleep(30);
    }
    await xdotool(desktop.display, 'mouseup', '1');
  }

  async function doublePress(x: number, y: number): Promise<void> {
    await xdotool(desktop.display, 'mousemove', String(x), String(y));
    await sleep(100);
    await xdotool(desktop.display, 'click', '--repeat', '2', '--delay', '80', '1');
  }

  const steps = (dx: number, dy: number, n = 10): [number, number][] =>
    Array.from({ length: n }, (_, i) => [Math.round((dx * (i + 1)) / n), Math.round((dy * (i + 1)) / n)]);

  const settled = (want: (g: Geometry) => boolean, what: string) =>
    waitFor(what, async () => {
      const g = await geometry(desktop.display, id);
      return want(g) ? g : undefined;
    }, 5000);

  it('moves the window with a press and drag on the bare background', async () => {
    const before = await geometry(desktop.display, id);
    const p = await bareDragPoint();
    await press(p.x, p.y, steps(200, 150));
    const after = await settled((g) => g.x !== before.x || g.y !== before.y, 'the window to move');
    // The window follows the pointer from the drag's first motion on.
    expect(after.x - before.x).toBeGreaterThan(150);
    expect(after.y - before.y).toBeGreaterThan(100);
    expect([after.width, after.height]).toEqual([before.width, before.height]);
  });

  it('maximizes on a double press and restores on the next', async () => {
    const before = await geometry(desktop.display, id);
    const p = await bareDragPoint();
    await doublePress(p.x, p.y);
    const max = await settled((g) => g.width === 1920 && g.height === 1080, 'the window to maximize');
    expect([max.x, max.y]).toEqual([0, 0]);
    expect(await session.invoke('shell|window|is_maximized', { label: 'main' })).toEqual({ ok: true, value: true });

    const q = await bareDragPoint();
    await doublePress(q.x, q.y);
    const restored = await settled((g) => g.width === before.width, 'the window to be restored');
    expect([restored.x, restored.y, restored.height]).toEqual([before.x, before.y, before.height]);
  });

  it('does nothing for presses on an element that is not itself marked', async () => {
    const before = await geometry(desktop.display, id);
    const locked = await session.evaluate<boolean>(`
      const stored = JSON.parse(localStorage.getItem('lumivane.settings') ?? 'null');
      const hasHud = !!document.querySelector('.hud, [data-locked]');
      if (hasHud && stored && typeof stored === 'object') {
        // The page marks nothing while the editing lock is on.
        const settings = 'settings' in stored ? stored.settings : stored;
        settings.locked = true;
        localStorage.setItem('lumivane.settings', JSON.stringify(stored));
        return true;
      }
      // Without the HUD: a child inside a marked element does not count.
      const view = document.querySelector('#root > *');
      view.setAttribute('data-shell-drag-region', 'true');
      view.style.minHeight = '100vh';
      const child = document.createElement('div');
      child.id = 'unmarked';
      child.style.cssText = 'position:fixed;inset:0;';
      view.appendChild(child);
      return false;
    `);
    if (locked) {
      await session.reload();
      expect(await session.execute('return document.querySelectorAll(\'[data-shell-drag-region="true"]\').length')).toBe(0);
    }
    const x = before.x + Math.round(before.width / 2);
    const y = before.y + Math.round(before.height / 2);
    await press(x, y, steps(200, 150));
    await doublePress(x + 200, y + 150);
    await sleep(1000);
    const after = await geometry(desktop.display, id);
    expect(after).toEqual(before);
  });
});
