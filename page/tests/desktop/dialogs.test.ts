// The page's confirmations and colour chooser as windows of their own over
// the HUD: modal to it, kept above it (the HUD is kept above every other
// window), on screen, and answering the page while they are open.
import { describe, expect, it } from 'vitest';

import { Session, geometry, properties, useProgram, waitFor, xdotool, type Desktop } from './harness';
import { clickAt, closed, dialogOf, openDialogByClick, stacking } from './dialogWindows';

const SCREEN = { width: 1920, height: 1080 };

describe('dialogs over the HUD', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let hud: string;

  useProgram((running) => ({ desktop, session, id: hud } = running));

  /** Checks that `id` is a modal dialog stacked above the HUD and wholly on screen. */
  async function expectAboveHud(id: string): Promise<void> {
    const props = await properties(desktop.display, id);
    expect(props.get('_NET_WM_WINDOW_TYPE')).toContain('_NET_WM_WINDOW_TYPE_DIALOG');
    expect(props.get('_NET_WM_STATE')).toContain('_NET_WM_STATE_MODAL');
    expect(props.get('_NET_WM_STATE')).toContain('_NET_WM_STATE_ABOVE');
    expect((await properties(desktop.display, hud)).get('_NET_WM_STATE')).toContain('_NET_WM_STATE_ABOVE');
    const order = await stacking(desktop.display);
    expect(order.indexOf(id)).toBeGreaterThan(order.indexOf(hud));
    const [left, right, top, bottom] = (props.get('_NET_FRAME_EXTENTS') ?? '0, 0, 0, 0').split(',').map(Number);
    const g = await geometry(desktop.display, id);
    expect(g.mapped).toBe(true);
    expect(g.x - left).toBeGreaterThanOrEqual(0);
    expect(g.y - top).toBeGreaterThanOrEqual(0);
    expect(g.x + g.width + right).toBeLessThanOrEqual(SCREEN.width);
    expect(g.y + g.height + bottom).toBeLessThanOrEqual(SCREEN.height);
  }

  async function whenFocused(id: string): Promise<void> {
    await waitFor('the dialog to take the keyboard', async () => (await xdotool(desktop.display, 'getactivewindow')).trim() === id);
  }

  it.each([
    ['Return', true],
    ['Escape', false],
  ])('a confirmation answered with %s gives the page %s', async (key, answer) => {
    const question = 'Replace the agenda? The clock keeps running.';
    await session.execute(
      `window.__answer = 'pending'; setTimeout(() => { window.__answer = window.confirm(arguments[0]); }, 0);`,
      question,
    );
    const dialog = await dialogOf(desktop.display, hud);
    await expectAboveHud(dialog);
    // The driver reads the open request that this window answers.
    expect(await session.alertText()).toBe(question);
    await whenFocused(dialog);
    await xdotool(desktop.display, 'key', key);
    await closed(desktop.display, dialog);
    expect(await waitFor('the answer', () => session.execute<unknown>("return window.__answer !== 'pending' && { a: window.__answer }"))).toEqual({ a: answer });
  });

  it('the colour chooser hands each colour to the field while open, and closing it keeps the last', async () => {
    const box = await session.execute<{ x: number; y: number }>(`
      const input = document.createElement('input');
      input.type = 'color';
      input.value = '#112233';
      input.style.cssText = 'position: fixed; left: 8px; top: 8px; width: 40px; height: 30px; z-index: 2147483647';
      window.__picked = [];
      input.addEventListener('input', () => window.__picked.push(input.value));
      document.body.appendChild(input);
      window.__colourInput = input;
      return { x: 28, y: 23 };
    `);
    const picked = () => session.execute<string[]>('return window.__picked');
    const chooser = await openDialogByClick(desktop.display, hud, box.x, box.y);
    // Taller than the HUD strip along the top edge, yet wholly on screen.
    await expectAboveHud(chooser);

    // A swatch: the first of the palette (Adwaita's layout).
    await clickAt(desktop.display, chooser, 36, 28);
    await waitFor('the swatch colour in the field', async () => (await picked()).includes('#99c1f1'));
    expect(await stacking(desktop.display)).toContain(chooser);

    // A custom colour typed into the editor's entry.
    await clickAt(desktop.display, chooser, 36, 237);
    await xdotool(desktop.display, 'mousemove', '--window', chooser, '288', '28', 'click', '--repeat', '3', '1');
    await xdotool(desktop.display, 'type', '#3366cc');
    await xdotool(desktop.display, 'key', 'Return');
    await waitFor('the typed colour in the field', async () => (await picked()).at(-1) === '#3366cc');
    expect(await stacking(desktop.display)).toContain(chooser);

    await whenFocused(chooser);
    await xdotool(desktop.display, 'key', 'Escape');
    await closed(desktop.display, chooser);
    expect(await session.execute('return window.__colourInput.value')).toBe('#3366cc');
    expect((await picked()).at(-1)).toBe('#3366cc');
  });
});
