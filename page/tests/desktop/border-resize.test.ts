// Resizing the frameless window at its borders with the pointer: a press
// on an edge or a corner and a drag resize the window in that direction
// through the window manager, the page never sees the press, and the next
// dock request remembers the thickness the user gave the bar.
import { describe, expect, it } from 'vitest';

import {
  cursorName,
  Session,
  sleep,
  useProgram,
  waitFor,
  windowBox,
  windowSettlesAt,
  xdotool,
  type Box,
  type Desktop,
} from './harness';

for (const scale of [1, 2]) {
  describe(`resizing at the borders at GDK scale ${scale}`, () => {
    let desktop: Desktop & { stop(): Promise<void> };
    let session: Session;
    let id: string;
    const s = (n: number) => Math.round(n * scale);

    useProgram((running) => ({ desktop, session, id } = running), { env: { GDK_SCALE: String(scale) } });

    const box = () => windowBox(desktop.display, id);
    const settlesAt = (want: Box) => windowSettlesAt(desktop.display, id, want);
    async function dock(overrides: Record<string, unknown>): Promise<void> {
      const answer = await session.invoke('dock_window', {
        edge: 'top',
        compactMode: false,
        compactLabelChars: 14,
        edgeMargin: 0,
        resetDimensions: false,
        ...overrides,
      });
      expect(answer).toEqual({ ok: true, value: null });
    }

    // Presses at (x, y) on the screen, drags by (dx, dy) in small steps and
    // releases, recording what pointer events reach the page meanwhile
    // (`pointerSeen`). The window manager takes the pointer only once the
    // program has seen the press and asked for the resize: the drag goes on
    // once the window follows its first step, so that the release does not
    // come first.
    async function drag(x: number, y: number, dx: number, dy: number): Promise<void> {
      await session.execute(`
        window.__pointer = [];
        for (const type of ['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click'])
          window.addEventListener(type, (e) => window.__pointer.push(type), true);
      `);
      const before = await box();
      const to = (i: number) => [String(x + Math.round((dx * i) / 10)), String(y + Math.round((dy * i) / 10))];
      await xdotool(desktop.display, 'mousemove', String(x), String(y));
      await sleep(100);
      await xdotool(desktop.display, 'mousedown', '1');
      if (dx !== 0 || dy !== 0) {
        await xdotool(desktop.display, 'mousemove', ...to(1));
        await waitFor('the window manager to follow the pointer', async () => JSON.stringify(await box()) !== JSON.stringify(before), 5000).catch(() => undefined);
        for (let i = 2; i <= 10; i++) {
          await xdotool(desktop.display, 'mousemove', ...to(i));
          await sleep(30);
        }
      }
      await sleep(100);
      await xdotool(desktop.display, 'mouseup', '1');
    }
    const pointerSeen = () => session.execute<string[]>('return window.__pointer');
    // A press that the page gets: once it has seen the release, it has seen all of it.
    const pageTakes = async () => {
      await waitFor('the page to see the release', async () => (await pointerSeen()).includes('mouseup'));
      return pointerSeen();
    };

    it('resizes the window in the direction of the edge or corner pressed, and the page sees no press', async () => {
      await settlesAt({ x: 0, y: 0, width: 1920, height: scale === 1 ? 240 : s(300) });
      // A window away from every screen edge, with room to grow each way.
      const start: Box = { x: 600, y: 300, width: 700, height: 400 };
      // A pixel or two inside the border; even, so that GTK's units at
      // scale 2 hold the very pixel pressed.
      const right = start.x + start.width - s(2), bottom = start.y + start.height - s(2);
      const midX = start.x + start.width / 2, midY = start.y + start.height / 2;
      const left = start.x + s(1), top = start.y + s(1);
      const cases: [string, number, number, number, number, Box][] = [
        ['top', midX, top, 0, -40, { x: 600, y: 260, width: 700, height: 440 }],
        ['bottom', midX, bottom, 0, 50, { x: 600, y: 300, width: 700, height: 450 }],
        ['left', left, midY, -60, 0, { x: 540, y: 300, width: 760, height: 400 }],
        ['right', right, midY, 70, 0, { x: 600, y: 300, width: 770, height: 400 }],
        ['top-left', left, top, -30, -20, { x: 570, y: 280, width: 730, height: 420 }],
        ['top-right', right, top, 30, -20, { x: 600, y: 280, width: 730, height: 420 }],
        ['bottom-left', left, bottom, -30, 20, { x: 570, y: 300, width: 730, height: 420 }],
        ['bottom-right', right, bottom, 30, 20, { x: 600, y: 300, width: 730, height: 420 }],
        // Along an edge but within the corner's reach, the corner resizes.
        ['right, near the bottom corner', right, bottom - 10, 30, 20, { x: 600, y: 300, width: 730, height: 420 }],
      ];
      for (const [what, px, py, dx, dy, want] of cases) {
        await xdotool(desktop.display, 'windowsize', id, String(start.width), String(start.height));
        await xdotool(desktop.display, 'windowmove', id, String(start.x), String(start.y));
        await settlesAt(start);
        await drag(Math.round(px), Math.round(py), dx, dy);
        await settlesAt(want).catch((error) => {
          throw new Error(`${what}: ${String(error)}`);
        });
        expect(await pointerSeen(), what).toEqual([]);
      }
    });

    it('resizes by the way the pointer went, whichever device pixel of the border was pressed', async () => {
      const start: Box = { x: 600, y: 300, width: 700, height: 400 };
      const midX = start.x + start.width / 2, midY = start.y + start.height / 2;
      const cases: [string, number, number, number, number, Box][] = [];
      for (const inset of [1, 2, 3, 4]) {
        const right = start.x + start.width - inset, bottom = start.y + start.height - inset;
        cases.push(
          [`right, ${inset} px in`, right, midY, 120, 0, { ...start, width: 820 }],
          [`bottom, ${inset} px in`, midX, bottom, 0, 80, { ...start, height: 480 }],
          [`left, ${inset - 1} px in`, start.x + inset - 1, midY, -60, 0, { ...start, x: 540, width: 760 }],
          [`top, ${inset - 1} px in`, midX, start.y + inset - 1, 0, -40, { ...start, y: 260, height: 440 }],
        );
      }
      for (const [what, px, py, dx, dy, want] of cases) {
        await xdotool(desktop.display, 'windowsize', id, String(start.width), String(start.height));
        await xdotool(desktop.display, 'windowmove', id, String(start.x), String(start.y));
        await settlesAt(start);
        await drag(px, py, dx, dy);
        await settlesAt(want).catch((error) => {
          throw new Error(`${what}: ${String(error)}`);
        });
      }
    });

    it('shows the cursor of the edge or corner the pointer jumps to from inside the window', async () => {
      const start: Box = { x: 600, y: 300, width: 700, height: 400 };
      await xdotool(desktop.display, 'windowsize', id, String(start.width), String(start.height));
      await xdotool(desktop.display, 'windowmove', id, String(start.x), String(start.y));
      await settlesAt(start);
      const right = start.x + start.width - 2, bottom = start.y + start.height - 2, midX = 950, midY = 500;
      const bands: [string, number, number][] = [
        ['n-resize', midX, start.y + 1],
        ['ne-resize', right, start.y + 1],
        ['e-resize', right, midY],
        ['se-resize', right, bottom],
        ['s-resize', midX, bottom],
        ['sw-resize', start.x + 1, bottom],
        ['w-resize', start.x + 1, midY],
        ['nw-resize', start.x + 1, start.y + 1],
      ];
      // Twice round, so that every band is entered again after another
      // part of the same side was shown.
      const wrong: string[] = [];
      for (let round = 0; round < 2; round++) {
        for (const [want, px, py] of bands) {
          // Inside first: the band is entered from the page, which shows no resize cursor.
          await xdotool(desktop.display, 'mousemove', String(midX), String(midY + round));
          await waitFor('the cursor inside', async () => !(await cursorName(desktop.display)).endsWith('-resize'), 10_000);
          await xdotool(desktop.display, 'mousemove', String(px), String(py));
          const seen = await waitFor(want, async () => ((await cursorName(desktop.display)) === want ? want : undefined), 10_000).catch(
            async () => cursorName(desktop.display),
          );
          if (seen !== want) wrong.push(`${want} showed ${seen}`);
        }
      }
      expect(wrong).toEqual([]);
    });

    it('leaves to the page a press just inside the border, and one at the edge of a maximized window', async () => {
      const start: Box = { x: 600, y: 300, width: 700, height: 400 };
      await xdotool(desktop.display, 'windowsize', id, String(start.width), String(start.height));
      await xdotool(desktop.display, 'windowmove', id, String(start.x), String(start.y));
      await settlesAt(start);
      await drag(start.x + start.width / 2, start.y + s(8), 0, 0);
      expect(await pageTakes()).toContain('mousedown');
      expect(await box()).toEqual(start);

      expect(await session.invoke('shell|window|toggle_maximize', { label: 'main' })).toEqual({ ok: true, value: null });
      await settlesAt({ x: 0, y: 0, width: 1920, height: 1080 });
      await drag(s(1), 540, 0, 0);
      expect(await pageTakes()).toContain('mousedown');
      expect(await session.invoke('shell|window|toggle_maximize', { label: 'main' })).toEqual({ ok: true, value: null });
      await settlesAt(start);
    });

    it('gives the next dock request the thickness set at the border', async () => {
      await dock({ edge: 'top', resetDimensions: true });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(240) });
      await drag(960, s(240) - s(2), 0, 60);
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(240) + 60 });
      await dock({ edge: 'top', compactMode: true });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(76) });
      await dock({ edge: 'top' });
      await settlesAt({ x: 0, y: 0, width: 1920, height: s(240) + 60 });

      await dock({ edge: 'left' });
      await settlesAt({ x: 0, y: 0, width: s(400), height: 1080 });
      await drag(s(400) - s(2), 540, -50, 0);
      await settlesAt({ x: 0, y: 0, width: s(400) - 50, height: 1080 });
      await dock({ edge: 'right' });
      await settlesAt({ x: 1920 - (s(400) - 50), y: 0, width: s(400) - 50, height: 1080 });
    });
  });
}
