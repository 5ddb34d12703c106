// The shell's drag regions on the HUD: a press and drag on its bare
// background moves the window, a double press maximizes and restores it,
// and nothing happens with the editing lock on or on its buttons.
import { describe, expect, it } from 'vitest';

import { Session, geometry, hostCaughtUp, sleep, useProgram, waitFor, xdotool, type Desktop, type Geometry } from './harness';

const DRAG = '[data-shell-drag-region="true"]';

describe('drag regions', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let id: string;

  useProgram((running) => ({ desktop, session, id } = running), { each: true });

  /**
   * A point of the screen on a bare marked element (no child under it),
   * clear of the window's resize border.
   */
  async function bareDragPoint(): Promise<{ x: number; y: number }> {
    const g = await geometry(desktop.display, id);
    const point = await session.execute<{ x: number; y: number } | null>(`
      for (let y = 12; y < innerHeight - 12; y += 8)
        for (let x = 12; x < innerWidth - 12; x += 8) {
          const el = document.elementFromPoint(x, y);
          if (el && el.matches('${DRAG}')) return { x, y };
        }
      return null;
    `);
    expect(point).not.toBeNull();
    return { x: g.x + point!.x, y: g.y + point!.y };
  }

  // Each step waits until the page has seen it: on a loaded machine the
  // web view may take its time, and the drag is only asked for once the
  // page sees the press move with the button held.
  async function press(x: number, y: number, moves: [number, number][] = []): Promise<void> {
    await session.execute(`
      window.__pointer = [];
      for (const type of ['mousedown', 'mousemove', 'mouseup'])
        window.addEventListener(type, (e) => window.__pointer.push(type + ':' + e.buttons), true);
    `);
    const seen = (what: string) =>
      waitFor(`the page to see ${what}`, () => session.execute<boolean>(`return window.__pointer.includes('${what}')`), 10_000);
    await xdotool(desktop.display, 'mousemove', String(x), String(y));
    await sleep(100);
    await xdotool(desktop.display, 'mousedown', '1');
    await seen('mousedown:1');
    for (const [i, [dx, dy]] of moves.entries()) {
      await xdotool(desktop.display, 'mousemove', String(x + dx), String(y + dy));
      if (i === 0) {
        await seen('mousemove:1').catch(() => undefined); // not seen when the window manager took the pointer at once
        await sleep(300);
      } else {
        await sleep(30);
      }
    }
    await xdotool(desktop.display, 'mouseup', '1');
  }

  /**
   * Waits until the page has seen `count` releases of the button since the
   * last press began and the host has handled whatever the page asked of it
   * meanwhile: by then any drag or maximize would have been asked for.
   */
  async function released(count: number): Promise<void> {
    await waitFor(`the page to see ${count} releases`, () =>
      session.execute<boolean>("return window.__pointer.filter((e) => e.startsWith('mouseup:')).length >= arguments[0]", count),
    );
    await hostCaughtUp(session);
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
    // Towards the middle of the screen, wherever the page docked the window.
    const dx = before.x + before.width / 2 <= 960 ? 200 : -200;
    const dy = before.y + before.height / 2 <= 540 ? 150 : -150;
    await press(p.x, p.y, steps(dx, dy));
    const after = await settled((g) => g.x !== before.x || g.y !== before.y, 'the window to move');
    // The window follows the pointer from the drag's first motion on.
    expect(Math.abs(after.x - before.x)).toBeGreaterThan(150);
    expect(Math.sign(after.x - before.x)).toBe(Math.sign(dx));
    expect(Math.abs(after.y - before.y)).toBeGreaterThan(100);
    expect(Math.sign(after.y - before.y)).toBe(Math.sign(dy));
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
    const restored = await settled((g) => g.height === before.height, 'the window to be restored');
    expect(restored).toEqual(before);
  });

  it('does nothing with the editing lock on, when the page marks nothing', async () => {
    // The page reads its settings at start: store the lock and reload.
    await session.execute(`
      const settings = JSON.parse(localStorage.getItem('lumivane.settings'));
      settings.locked = true;
      localStorage.setItem('lumivane.settings', JSON.stringify(settings));
    `);
    await session.reload();
    expect(await session.execute("return document.querySelector('.app-shell').dataset.locked")).toBe('true');
    expect(await session.execute(`return document.querySelectorAll('${DRAG}').length`)).toBe(0);

    const before = await geometry(desktop.display, id);
    const point = await session.execute<{ x: number; y: number }>(`
      const hud = document.querySelector('.hud').getBoundingClientRect();
      return { x: Math.round(hud.left + 12), y: Math.round(hud.top + 12) };
    `);
    const x = before.x + point.x;
    const y = before.y + point.y;
    const dx = x <= 960 ? 200 : -200;
    const dy = y <= 540 ? 150 : -150;
    await press(x, y, steps(dx, dy));
    await doublePress(x, y);
    await released(3);
    expect(await geometry(desktop.display, id)).toEqual(before);
  });

  it('stops dragging once Ctrl+K turns the lock on', async () => {
    await xdotool(desktop.display, 'windowactivate', '--sync', id);
    await xdotool(desktop.display, 'key', 'ctrl+k');
    await waitFor('the lock', () => session.execute<boolean>("return document.querySelector('.app-shell').dataset.locked === 'true'"));
    expect(await session.execute(`return document.querySelectorAll('${DRAG}').length`)).toBe(0);
    const before = await geometry(desktop.display, id);
    const x = before.x + 12;
    const y = before.y + 12;
    await press(x, y, steps(x <= 960 ? 200 : -200, y <= 540 ? 150 : -150));
    await released(1);
    expect(await geometry(desktop.display, id)).toEqual(before);
  });

  it('ignores presses on the HUD\'s buttons', async () => {
    const before = await geometry(desktop.display, id);
    const point = await session.execute<{ x: number; y: number } | null>(`
      // A visible button of the top line other than the close button; the
      // press ends away from it, so it is not clicked.
      for (const button of document.querySelectorAll('.app-shell button.icon-button:not([aria-label="Close Lumivane"])')) {
        const r = button.getBoundingClientRect();
        const x = Math.round(r.left + r.width / 2), y = Math.round(r.top + r.height / 2);
        if (r.width > 0 && button.contains(document.elementFromPoint(x, y))) return { x, y };
      }
      return null;
    `);
    expect(point).not.toBeNull();
    const x = before.x + point!.x;
    const y = before.y + point!.y;
    await press(x, y, steps(x <= 960 ? 200 : -200, y <= 540 ? 150 : -150));
    await released(1);
    expect(await geometry(desktop.display, id)).toEqual(before);
  });
});
