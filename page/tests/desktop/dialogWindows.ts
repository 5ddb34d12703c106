// The windows the program opens over its HUD (confirmations, the colour
// chooser), as the window manager lists and stacks them.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';
import { expect } from 'vitest';

import { geometry, properties, waitFor, xdotool, type Display, type Geometry } from './harness';

const run = promisify(execFile);
const SCREEN = { width: 1920, height: 1080 }; // the harness's virtual display

/** Managed windows, bottom to top, as decimal ids (xdotool's form). */
export async function stacking(display: Display): Promise<string[]> {
  const { stdout } = await run('xprop', ['-root', '_NET_CLIENT_LIST_STACKING'], { env: display.env });
  return [...stdout.matchAll(/0x[0-9a-f]+/g)].map((m) => String(parseInt(m[0], 16)));
}

/**
 * The window transient for `owner`, once one is mapped and holds the
 * keyboard: the window manager has then taken it in and given it the focus,
 * and the toolkit is done putting it up (a dialog that it is still putting
 * up may yet be replaced, and a click sent to it then finds no window).
 */
export function dialogOf(display: Display, owner: string, timeoutMs = 15_000): Promise<string> {
  return waitFor(
    'a dialog over the HUD, taking the keyboard',
    async () => {
      let found: string | undefined;
      for (const id of await stacking(display)) {
        if (id === owner) continue;
        const transient = (await properties(display, id)).get('WM_TRANSIENT_FOR') ?? '';
        const m = /0x[0-9a-f]+/.exec(transient);
        if (m && String(parseInt(m[0], 16)) === owner) found = id;
      }
      if (found === undefined || !(await geometry(display, found)).mapped) return undefined;
      return (await xdotool(display, 'getactivewindow')).trim() === found && found;
    },
    timeoutMs,
    200,
  );
}

/** Resolves once the window is no longer managed (closed). */
export function closed(display: Display, id: string, timeoutMs = 10_000): Promise<true> {
  return waitFor('the dialog to close', async () => !(await stacking(display)).includes(id) || undefined, timeoutMs, 150);
}

/** Clicks at a point of a window, in its own pixels. */
export async function clickAt(display: Display, id: string, x: number, y: number): Promise<void> {
  await xdotool(display, 'mousemove', '--window', id, String(Math.round(x)), String(Math.round(y)), 'click', '1');
}

/**
 * Clicks a point of `owner` until a dialog over it opens (a first click on a
 * window that has not yet taken the pointer may only focus it).
 */
export async function openDialogByClick(display: Display, owner: string, x: number, y: number): Promise<string> {
  for (let attempt = 1; ; attempt++) {
    await clickAt(display, owner, x, y);
    try {
      return await dialogOf(display, owner, 4_000);
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}

/** Clicks a point of `owner`, which already holds the keyboard, once; resolves with the dialog that opens. */
export async function openDialogByOneClick(display: Display, owner: string, x: number, y: number): Promise<string> {
  await whenFocused(display, owner);
  await clickAt(display, owner, x, y);
  return dialogOf(display, owner, 10_000);
}

/** Checks that `id` is a modal dialog stacked above the kept-above HUD and wholly on screen. */
export async function expectAboveHud(display: Display, hud: string, id: string): Promise<void> {
  const props = await properties(display, id);
  expect(props.get('_NET_WM_WINDOW_TYPE')).toContain('_NET_WM_WINDOW_TYPE_DIALOG');
  expect(props.get('_NET_WM_STATE')).toContain('_NET_WM_STATE_MODAL');
  expect(props.get('_NET_WM_STATE')).toContain('_NET_WM_STATE_ABOVE');
  expect((await properties(display, hud)).get('_NET_WM_STATE')).toContain('_NET_WM_STATE_ABOVE');
  const order = await stacking(display);
  expect(order.indexOf(id)).toBeGreaterThan(order.indexOf(hud));
  const g = await geometry(display, id);
  expect(g.mapped).toBe(true);
  expect(await whollyOnScreen(display, id, g)).toBe(true);
}

/** Whether the window at `g`, with its frame, lies wholly on screen. */
async function whollyOnScreen(display: Display, id: string, g: Geometry): Promise<boolean> {
  const extents = (await properties(display, id)).get('_NET_FRAME_EXTENTS') ?? '0, 0, 0, 0';
  const [left, right, top, bottom] = extents.split(',').map(Number);
  return g.x - left >= 0 && g.y - top >= 0 && g.x + g.width + right <= SCREEN.width && g.y + g.height + bottom <= SCREEN.height;
}

/** Resolves once `id` holds the keyboard focus. */
export async function whenFocused(display: Display, id: string): Promise<void> {
  await waitFor(`window ${id} to take the keyboard`, async () => (await xdotool(display, 'getactivewindow')).trim() === id);
}

// The colour chooser's layout under GTK's default theme (the same in its
// light and dark forms), in its own pixels.
const FIRST_SWATCH = { x: 36, y: 28, colour: '#99c1f1' };
const CUSTOM_BUTTON = { x: 36, y: 237 };
const EDITOR_ENTRY = { x: 288, y: 28 };

/** Picks the palette's first swatch; resolves with its colour. */
export async function pickFirstSwatch(display: Display, chooser: string): Promise<string> {
  await whenFocused(display, chooser);
  await clickAt(display, chooser, FIRST_SWATCH.x, FIRST_SWATCH.y);
  return FIRST_SWATCH.colour;
}

/** Opens the custom colour editor and enters `hex` in its entry. */
export async function typeCustomColour(display: Display, chooser: string, hex: string): Promise<void> {
  const palette = await geometry(display, chooser);
  await clickAt(display, chooser, CUSTOM_BUTTON.x, CUSTOM_BUTTON.y);
  // The editor has another size; where the chooser must stay on screen (over
  // a HUD at the bottom or the right) the window manager also moves it. Click
  // into it only once it has its new size and stands wholly on screen.
  await waitFor(
    'the colour editor in place',
    async () => {
      const now = await geometry(display, chooser);
      return now.height !== palette.height && (await whollyOnScreen(display, chooser, now));
    },
    10_000,
    200,
  );
  await whenFocused(display, chooser);
  await xdotool(display, 'mousemove', '--window', chooser, String(EDITOR_ENTRY.x), String(EDITOR_ENTRY.y), 'click', '--repeat', '3', '1');
  await xdotool(display, 'type', hex);
  await xdotool(display, 'key', 'Return');
}
