// The focus around the dialogs in the program's own web view, with keys
// pressed on the display: one key that opens both editors leaves the typing
// in the item editor, and Tab goes round inside the top-most dialog.
import { describe, expect, it } from 'vitest';

import { Session, useProgram, waitFor, xdotool, type Desktop } from './harness';

const DEFAULT_AGENDA = 'Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m';

describe('the focus around the dialogs', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let hud: string;

  useProgram((running) => ({ desktop, session, id: hud } = running), { each: true });

  const key = (...keys: string[]) => xdotool(desktop.display, 'key', '--clearmodifiers', ...keys);
  const overlays = () =>
    session.execute<string[]>(
      "return [...document.querySelectorAll('main.app-shell > [role=\"dialog\"]')].map((dialog) => dialog.classList[1])",
    );
  /** As in the browser tests: "nowhere", "behind: ..." or the place inside the top-most dialog. */
  const focusPlace = () =>
    session.execute<string>(`
      const dialogs = document.querySelectorAll('main.app-shell > [role="dialog"]');
      const top = dialogs[dialogs.length - 1];
      const active = document.activeElement;
      if (!active || active === document.body) return 'nowhere';
      if (!top || !top.contains(active)) return 'behind: ' + active.outerHTML.slice(0, 80);
      return top.classList[1] + ' #' + [...top.querySelectorAll('*')].indexOf(active);
    `);

  async function focusIn(top: string): Promise<void> {
    await waitFor(`the focus in the ${top}`, async () => (await focusPlace()).startsWith(`${top} `));
  }

  it('Tab on "Edit agenda", Enter and typing: both open, the typing goes into the item label', async () => {
    await xdotool(desktop.display, 'windowactivate', '--sync', hud);
    await key('Tab');
    await waitFor('the focus on "Edit agenda"', () =>
      session.execute<boolean>("return document.activeElement?.getAttribute('aria-label') === 'Edit agenda'"),
    );
    await key('Return');
    await xdotool(desktop.display, 'type', '--delay', '20', 'Inbox zero');
    await waitFor('the typed label', () =>
      session.execute<boolean>("return document.querySelector('.item-form input')?.value === 'Inbox zero'"),
    );
    expect(await overlays()).toEqual(['editor-overlay', 'item-overlay']);
    expect(await session.execute<string>("return document.querySelector('textarea.agenda-input').value")).toBe(DEFAULT_AGENDA);
  });

  it.each([
    ['the settings panel', 'ctrl+comma', 'settings-overlay'],
    ['the agenda editor', 'ctrl+e', 'editor-overlay'],
  ])('Tab and Shift+Tab stay inside %s', async (_name, open, top) => {
    await xdotool(desktop.display, 'windowactivate', '--sync', hud);
    await key(open);
    await focusIn(top);
    for (const press of ['Tab', 'shift+Tab']) {
      const places: string[] = [];
      for (let i = 0; i < 40; i++) {
        await key(press);
        places.push(await focusPlace());
      }
      // The web view goes round inside the dialog without leaving the page.
      expect(places.filter((place) => !place.startsWith(`${top} `)), press).toEqual([]);
      const counts = new Map<string, number>();
      for (const place of places) counts.set(place, (counts.get(place) ?? 0) + 1);
      expect(counts.size, press).toBeGreaterThan(1);
      expect([...counts].filter(([, count]) => count < 2), press).toEqual([]);
    }
    await key('Escape');
    await waitFor('the dialog closed', async () => (await overlays()).length === 0);
  });
});
