// The program's life from the desktop: first start, close, exit status.
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { Session, findWindow, geometry, startDesktop, type Desktop } from './harness';

describe('the program', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session | undefined;

  beforeEach(async () => {
    desktop = await startDesktop();
  });
  afterEach(async () => {
    await session?.stop();
    session = undefined;
    await desktop?.stop();
  });

  it('opens its window at 1180 x 300 on a first start', async () => {
    session = await Session.start(desktop.env);
    // Read as soon as the window is found: the page's first dock request
    // resizes it right after.
    const id = await findWindow(desktop.display);
    const first = await geometry(desktop.display, id);
    expect([first.width, first.height]).toEqual([1180, 300]);
  });

  it('ends with status 0 when the page closes its window, leaving the window state', async () => {
    session = await Session.start(desktop.env);
    await findWindow(desktop.display);
    // The page's close button when it has one, else the same shell command.
    await session.execute(`
      setTimeout(() => {
        const button = document.querySelector('button[aria-label="Close"], button[title="Close"]');
        if (button) button.click();
        else window.__lumivaneIpc.invoke('shell|window|close', { label: window.__lumivaneIpc.windowLabel });
      }, 50);
    `);
    expect(await session.waitForExit()).toBe(0);
    const stateFile = join(desktop.home.configFolder, '.window-state.json');
    expect(existsSync(stateFile)).toBe(true);
    expect(Object.keys(JSON.parse(readFileSync(stateFile, 'utf8')))).toContain('main');
  });

  it('keeps the page\'s local storage from one run to the next', async () => {
    session = await Session.start(desktop.env);
    await session.execute("localStorage.setItem('lumivane.desktop-test', 'kept')");
    await session.execute(
      "setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50)",
    );
    expect(await session.waitForExit()).toBe(0);
    await session.stop();
    session = await Session.start(desktop.env);
    expect(await session.execute("return localStorage.getItem('lumivane.desktop-test')")).toBe('kept');
  });
});
