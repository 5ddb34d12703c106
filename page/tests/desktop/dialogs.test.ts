// The page's confirmations and colour chooser as windows of their own over
// the HUD: modal to it, kept above it (the HUD is kept above every other
// window), on screen, and answering the page while they are open.
import { describe, expect, it } from 'vitest';

import { Session, useProgram, waitFor, xdotool, type Desktop } from './harness';
import {
  closed,
  dialogOf,
  expectAboveHud,
  openDialogByClick,
  pickFirstSwatch,
  stacking,
  typeCustomColour,
  whenFocused,
} from './dialogWindows';

describe('dialogs over the HUD', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let hud: string;

  useProgram((running) => ({ desktop, session, id: hud } = running));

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
    await expectAboveHud(desktop.display, hud, dialog);
    // The driver reads the open request that this window answers.
    expect(await session.alertText()).toBe(question);
    await whenFocused(desktop.display, dialog);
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
    await expectAboveHud(desktop.display, hud, chooser);

    const swatch = await pickFirstSwatch(desktop.display, chooser);
    await waitFor('the swatch colour in the field', async () => (await picked()).at(-1) === swatch);
    expect(await stacking(desktop.display)).toContain(chooser);

    await typeCustomColour(desktop.display, chooser, '#3366cc');
    await waitFor('the typed colour in the field', async () => (await picked()).at(-1) === '#3366cc');
    expect(await stacking(desktop.display)).toContain(chooser);

    await whenFocused(desktop.display, chooser);
    await xdotool(desktop.display, 'key', 'Escape');
    await closed(desktop.display, chooser);
    expect(await session.execute('return window.__colourInput.value')).toBe('#3366cc');
    expect((await picked()).at(-1)).toBe('#3366cc');
  });
});
