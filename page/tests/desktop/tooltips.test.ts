// The buttons' tooltips under the real pointer: a press that opens an
// overlay takes the pressed button's tooltip down, and it stays down over the
// overlay while the pointer rests there.
import { describe, expect, it } from 'vitest';

import { Session, mappedTooltips, useProgram, waitFor, xdotool, type Desktop } from './harness';
import { whenFocused } from './dialogWindows';

// GTK 3 puts a tooltip up at most this long after the pointer came to rest
// (its hover delay; one just taken down comes back sooner).
const TOOLTIP_DELAY_MS = 500;

describe('tooltips of the HUD buttons', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let hud: string;

  // A program for each case: a case that fails leaves its overlay open.
  useProgram((running) => ({ desktop, session, id: hud } = running), { each: true });

  const shows = (selector: string) => session.execute<boolean>('return !!document.querySelector(arguments[0])', selector);
  const tooltips = () => mappedTooltips(desktop.display);

  /** Moves the pointer to a point of the HUD window, in its own pixels. */
  const pointAt = (x: number, y: number) =>
    xdotool(desktop.display, 'mousemove', '--window', hud, String(Math.round(x)), String(Math.round(y)));

  /** Onto the element's centre from the middle of the HUD, as a hand would; resolves once its tooltip shows. */
  async function hover(selector: string): Promise<void> {
    const { x, y } = await session.execute<{ x: number; y: number }>(
      `const r = document.querySelector(arguments[0]).getBoundingClientRect();
       return { x: (r.left + r.width / 2) * devicePixelRatio, y: (r.top + r.height / 2) * devicePixelRatio };`,
      selector,
    );
    await pointAt(960, 120);
    await pointAt(x, y);
    await waitFor('the tooltip', async () => (await tooltips()).length > 0, 10_000);
  }

  /**
   * The tooltips seen while the pointer rests for twice GTK's delay, and
   * until the program's main loop has turned once more after that (a script
   * run in the page goes through it): a tooltip due by then would be up.
   */
  async function tooltipsWhileResting(): Promise<string[]> {
    const seen = new Set<string>();
    const until = Date.now() + 2 * TOOLTIP_DELAY_MS;
    const look = async () => (await tooltips()).forEach((id) => seen.add(id));
    await waitFor(
      'the pointer at rest past the tooltip delay',
      async () => {
        await look();
        if (Date.now() < until) return false;
        await session.execute('return true');
        await look();
        return true;
      },
      30_000,
      100,
    );
    return [...seen];
  }

  it.each([
    ['Edit agenda', '.editor-overlay'],
    ['Open settings', '.settings-overlay'],
  ])('a press on "%s" takes its tooltip down, and it stays down over the overlay while the pointer rests', async (name, overlay) => {
    const button = `[aria-label="${name}"]`;
    await whenFocused(desktop.display, hud);
    await hover(button);

    await xdotool(desktop.display, 'mousedown', '1');
    await waitFor('the tooltip down', async () => (await tooltips()).length === 0, 10_000);
    // A hand on the pointer moves it a little while it holds the button.
    await xdotool(desktop.display, 'mousemove_relative', '1', '0');
    await xdotool(desktop.display, 'mouseup', '1');
    await waitFor('the overlay', () => shows(overlay));
    expect(await tooltipsWhileResting()).toEqual([]);

    // The overlay closed, the button shows its tooltip again once the pointer comes back to it.
    await xdotool(desktop.display, 'key', 'Escape');
    await waitFor('the overlay closed', async () => !(await shows(overlay)));
    await hover(button);
  });
});
