// The settings panel's native parts in the program: the question before
// "Reset all settings", the accent colour chooser and the drop-down's list.
import { describe, expect, it } from 'vitest';

import {
  Session,
  brightness,
  captureWindow,
  geometry,
  mappedPopups,
  properties,
  useProgram,
  waitFor,
  xdotool,
  type Desktop,
  type Geometry,
} from './harness';
import {
  clickAt,
  closed,
  expectAboveHud,
  openDialogByClick,
  openDialogByOneClick,
  pickFirstSwatch,
  stacking,
  typeCustomColour,
  whenFocused,
} from './dialogWindows';

const QUESTION = 'Reset every Lumivane setting to its default value? Your agenda will be kept.';
const DEFAULT_ACCENT = '#d8f26b';
const WELL = 'input[aria-label="Accent color"]';

type Edge = 'top' | 'bottom' | 'right';
const docked: Record<Edge, (g: Geometry) => boolean> = {
  top: (g) => g.y === 0 && g.width === 1920,
  bottom: (g) => g.y + g.height === 1080 && g.width === 1920,
  right: (g) => g.x + g.width === 1920 && g.height === 1080,
};

describe('the settings panel in the program', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let hud: string;

  useProgram((running) => ({ desktop, session, id: hud } = running));

  const storedAccent = () =>
    session.execute<string | undefined>("return JSON.parse(localStorage.getItem('lumivane.settings') || '{}').accentColor");
  const shownAccent = () =>
    session.execute<string | undefined>("return document.querySelector('.color-control code')?.textContent");

  /** Starts from a stored accent other than the default, with the HUD docked at `edge`. */
  async function storeAccent(accent: string, edge: Edge = 'top'): Promise<void> {
    await session.execute(
      `const stored = JSON.parse(localStorage.getItem('lumivane.settings') || '{}');
       localStorage.setItem('lumivane.settings', JSON.stringify({ ...stored, accentColor: arguments[0], edge: arguments[1] }));`,
      accent,
      edge,
    );
    await session.reload();
    expect(await storedAccent()).toBe(accent);
    await waitFor(`the HUD docked at the ${edge}`, async () => docked[edge](await geometry(desktop.display, hud)), 10_000);
  }

  /** Opens the panel with Ctrl+, as the user would. */
  async function openSettings(): Promise<void> {
    await waitFor('the settings panel', async () => {
      if (await session.execute<boolean>("return !!document.querySelector('.settings-overlay')")) return true;
      await xdotool(desktop.display, 'key', '--clearmodifiers', 'ctrl+comma');
      return false;
    }, 15_000, 500);
  }

  /** The centre of the element, scrolled into the panel's view, in the HUD window's pixels. */
  const centre = (selector: string) =>
    session.execute<{ x: number; y: number }>(
      `const element = document.querySelector(arguments[0]);
       element.scrollIntoView({ block: 'center' });
       const r = element.getBoundingClientRect();
       return { x: (r.left + r.width / 2) * devicePixelRatio, y: (r.top + r.height / 2) * devicePixelRatio };`,
      selector,
    );

  it.each([
    ['Escape', 'declined: nothing changes', '#123456'],
    ['Return', 'confirmed: the settings are reset', DEFAULT_ACCENT],
  ])('"Reset all settings" asks in a dialog over the HUD; %s (%s)', async (key, _outcome, accent) => {
    await storeAccent('#123456');
    await openSettings();
    const button = await centre('.reset-all-button');
    const dialog = await openDialogByClick(desktop.display, hud, button.x, button.y);
    await expectAboveHud(desktop.display, hud, dialog);
    expect(await session.alertText()).toBe(QUESTION);
    await whenFocused(desktop.display, dialog);
    await xdotool(desktop.display, 'key', key);
    await closed(desktop.display, dialog);
    await waitFor('the stored accent', async () => (await storedAccent()) === accent);
    expect(await shownAccent()).toBe(accent.toUpperCase());
    // The panel stays open after the answer, and the keyboard is the HUD's again.
    expect(await session.execute("return !!document.querySelector('.settings-overlay')")).toBe(true);
    await whenFocused(desktop.display, hud);
  });

  /** The window's brightness once it shows what it draws (text on a ground), not a blank just mapped. */
  const painted = (id: string) =>
    waitFor('the window painted', async () => {
      const shown = brightness(await captureWindow(desktop.display, id));
      return shown.max - shown.min > 100 && shown;
    });

  const openList = async () => {
    const list = await centre('.setting-row select');
    await clickAt(desktop.display, hud, list.x, list.y);
    return waitFor('the drop-down list', async () => (await mappedPopups(desktop.display, 'COMBO'))[0]);
  };
  const closeList = async (id: string) => {
    await xdotool(desktop.display, 'key', 'Escape');
    await waitFor('the list closed', async () => !(await mappedPopups(desktop.display, 'COMBO')).includes(id));
  };
  const openDialogAt = (selector: string) => async () => {
    const at = await centre(selector);
    return openDialogByClick(desktop.display, hud, at.x, at.y);
  };

  // The page asks for the dark scheme; what the program opens for it follows.
  it.each([
    ["the remaining-time prompt's drop-down list", undefined, openList, closeList],
    ['the accent colour chooser, titled "Accent color",', '"Accent color"', openDialogAt(WELL), closeWithEscape],
    [
      'the question before "Reset all settings", titled "Lumivane",',
      '"Lumivane"',
      openDialogAt('.reset-all-button'),
      closeWithEscape,
    ],
  ] as const)('%s is dark, as the page is', async (_part, title, open, close) => {
    await openSettings();
    const id = await open();
    try {
      if (title) expect((await properties(desktop.display, id)).get('WM_NAME')).toBe(title);
      expect((await painted(id)).mean).toBeLessThan(128);
    } finally {
      await close(id);
    }
  });

  const clockRunning = () =>
    session.execute<boolean>("return document.querySelector('.play-button').getAttribute('aria-label') === 'Pause timeline'");

  /** Starts the clock with Space, as the user would, before the panel takes the keys. */
  async function startClock(): Promise<void> {
    await waitFor('the clock running', async () => {
      if (await clockRunning()) return true;
      await xdotool(desktop.display, 'key', '--clearmodifiers', 'space');
      return false;
    }, 15_000, 500);
  }

  /** Closes the panel with Escape and opens it again: the panel, and its colour field, are made anew. */
  async function reopenSettings(): Promise<void> {
    await xdotool(desktop.display, 'key', 'Escape');
    await waitFor('the settings panel closed', async () => !(await session.execute<boolean>("return !!document.querySelector('.settings-overlay')")));
    await openSettings();
  }

  /**
   * A running clock makes garbage every frame, so the page collects it every
   * few seconds. This makes garbage the same way until the element held
   * weakly as `window[name]` has been collected.
   */
  const collectUntilGone = (name: string) =>
    waitFor(
      'the earlier colour field collected',
      () =>
        session.execute<boolean>(
          `for (let round = 0; round < 20; round++) Array.from({ length: 100_000 }, (_, i) => ({ i }));
           return window[arguments[0]].deref() === undefined;`,
          name,
        ),
      60_000,
      0,
    );

  async function closeWithEscape(chooser: string): Promise<void> {
    await whenFocused(desktop.display, chooser);
    await xdotool(desktop.display, 'key', 'Escape');
    await closed(desktop.display, chooser);
    await whenFocused(desktop.display, hud);
  }

  // Along the bottom the chooser is taller than the HUD strip and, centred
  // on it, would run off the screen. The clock runs throughout: a field
  // whose chooser was closed and that then went away once ended whatever
  // chooser was open when the collector took it.
  it.each<Edge>(['top', 'bottom', 'right'])(
    'the accent colour chooser opens over the HUD docked at the %s, stores each colour while open and stays open while the clock runs',
    async (edge) => {
      await storeAccent('#123456', edge);
      await startClock();
      await openSettings();
      const field = await centre(WELL);
      const chooser = await openDialogByClick(desktop.display, hud, field.x, field.y);
      await expectAboveHud(desktop.display, hud, chooser);

      const swatch = await pickFirstSwatch(desktop.display, chooser);
      await waitFor('the swatch colour stored', async () => (await storedAccent()) === swatch);
      expect(await shownAccent()).toBe(swatch.toUpperCase());
      expect(await stacking(desktop.display)).toContain(chooser);

      await typeCustomColour(desktop.display, chooser, '#3366cc');
      await waitFor('the typed colour stored', async () => (await storedAccent()) === '#3366cc');
      expect(await stacking(desktop.display)).toContain(chooser);

      await closeWithEscape(chooser);
      expect(await storedAccent()).toBe('#3366cc');
      expect(await shownAccent()).toBe('#3366CC');

      // Once closed, the first click on the field opens it again.
      const again = await openDialogByOneClick(desktop.display, hud, field.x, field.y);
      await closeWithEscape(again);

      // The field whose chooser was closed goes with the panel; a chooser on
      // the new field stays open while the collector takes the old one.
      await session.execute('window.earlierWell = new WeakRef(document.querySelector(arguments[0]))', WELL);
      await reopenSettings();
      const next = await centre(WELL);
      const third = await openDialogByOneClick(desktop.display, hud, next.x, next.y);
      await collectUntilGone('earlierWell');
      const picked = await pickFirstSwatch(desktop.display, third);
      await waitFor('the swatch colour stored', async () => (await storedAccent()) === picked);
      expect(await stacking(desktop.display)).toContain(third);
      expect(await clockRunning()).toBe(true);
      await closeWithEscape(third);
    },
  );
});
