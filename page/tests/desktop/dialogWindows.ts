// The windows the program opens over its HUD (confirmations, the colour
// chooser), as the window manager lists and stacks them.
import { properties, waitFor, xdotool, type Display } from './harness';
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** Managed windows, bottom to top, as decimal ids (xdotool's form). */
export async function stacking(display: Display): Promise<string[]> {
  const { stdout } = await run('xprop', ['-root', '_NET_CLIENT_LIST_STACKING'], { env: display.env });
  return [...stdout.matchAll(/0x[0-9a-f]+/g)].map((m) => String(parseInt(m[0], 16)));
}

/** The window transient for `owner`, once one is mapped. */
export function dialogOf(display: Display, owner: string, timeoutMs = 15_000): Promise<string> {
  return waitFor(
    'a dialog over the HUD',
    async () => {
      for (const id of await stacking(display)) {
        if (id === owner) continue;
        const transient = (await properties(display, id)).get('WM_TRANSIENT_FOR') ?? '';
        const m = /0x[0-9a-f]+/.exec(transient);
        if (m && String(parseInt(m[0], 16)) === owner) return id;
      }
      return undefined;
    },
    timeoutMs,
    150,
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
