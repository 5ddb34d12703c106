// A short pass over the program built with AddressSanitizer and
// UndefinedBehaviorSanitizer (scripts/suites/51-desktop-sanitize.sh): every
// host path the page reaches once, then a normal exit. Any report of either
// sanitizer, a leak of the program's own included, fails it.
import { mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';

import { ROOT, Session, findWindow, sleep, startDesktop, waitFor, windowSettlesAt, xdotool, type Desktop } from './harness';

// Each sanitizer writes "<log_path>.<pid>" only when it reports something.
function sanitizerEnv(reports: string): NodeJS.ProcessEnv {
  return {
    ASAN_OPTIONS: `log_path=${join(reports, 'asan')}:abort_on_error=1:detect_leaks=1`,
    UBSAN_OPTIONS: `log_path=${join(reports, 'ubsan')}:print_stacktrace=1:halt_on_error=1`,
    // Whole stacks, so that the suppressions match only what lies inside
    // the libraries named there (see the file).
    LSAN_OPTIONS: `suppressions=${join(ROOT, 'scripts/lib/lsan-desktop.supp')}:print_suppressions=0:fast_unwind_on_malloc=0`,
  };
}

function sanitizerReports(reports: string): string[] {
  return readdirSync(reports).map((name) => `${name}:\n${readFileSync(join(reports, name), 'utf8')}`);
}

/** The pids of the web processes that serve this home's program. */
function webProcesses(configHome: string): number[] {
  const found: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/comm`, 'utf8').trim() !== 'WebKitWebProces') continue;
      const environ = readFileSync(`/proc/${entry}/environ`, 'utf8').split('\0');
      if (environ.includes(`XDG_CONFIG_HOME=${configHome}`)) found.push(Number(entry));
    } catch {
      // ended meanwhile, or not ours to read
    }
  }
  return found;
}

describe('the sanitized program', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session | undefined;
  let hud: string;
  let reports: string;

  beforeEach(async () => {
    reports = mkdtempSync(join(tmpdir(), 'lumivane-sanitizer-'));
    desktop = await startDesktop();
    session = await Session.start({ ...desktop.env, ...sanitizerEnv(reports) });
    hud = await findWindow(desktop.display);
    await waitFor('the page to load its stylesheet', () =>
      session!.execute<boolean>(`return !!document.getElementById('lumivane-custom-css')`),
    );
  });
  afterEach(async () => {
    await session?.stop();
    session = undefined;
    await desktop?.stop();
    rmSync(reports, { recursive: true, force: true });
  });

  const running = () => session!;
  const key = (...keys: string[]) => xdotool(desktop.display, 'key', '--clearmodifiers', ...keys);
  const present = (selector: string) =>
    running().execute<boolean>('return !!document.querySelector(arguments[0])', selector);

  /** Quits through the page's close button: a normal exit, where LeakSanitizer runs. */
  async function quit(): Promise<void> {
    await running().execute(`setTimeout(() => document.querySelector('button[aria-label="Close Lumivane"]').click(), 50);`);
    const status = await running().waitForExit(30_000);
    expect(sanitizerReports(reports)).toEqual([]);
    expect(status).toBe(0);
  }

  it('docks to each edge, opens and closes each overlay, takes a saved stylesheet and quits cleanly', async () => {
    // Straight to the page: openbox keeps Alt+Shift+arrows for itself.
    const dock = (arrow: string) =>
      running().execute(
        "window.dispatchEvent(new KeyboardEvent('keydown', { key: arguments[0], altKey: true, shiftKey: true, bubbles: true, cancelable: true }))",
        arrow,
      );
    for (const [arrow, box] of [
      ['ArrowLeft', { x: 0, y: 0, width: 400, height: 1080 }],
      ['ArrowDown', { x: 0, y: 1080 - 240, width: 1920, height: 240 }],
      ['ArrowRight', { x: 1920 - 400, y: 0, width: 400, height: 1080 }],
      ['ArrowUp', { x: 0, y: 0, width: 1920, height: 240 }],
    ] as const) {
      await dock(arrow);
      await windowSettlesAt(desktop.display, hud, box, 20_000);
    }

    await xdotool(desktop.display, 'windowactivate', '--sync', hud);
    for (const [open, selector] of [
      ['ctrl+e', '.editor-overlay'],
      ['ctrl+comma', '.settings-overlay'],
      ['Return', '.item-overlay'],
    ] as const) {
      await waitFor(`${selector} to open`, async () => (await present(selector)) || (await key(open), false), 20_000, 1000);
      await waitFor(`${selector} to close`, async () => !(await present(selector)) || (await key('Escape'), false), 20_000, 1000);
    }

    const rule = ':root { --hud-rgb: 30 40 50; }\n';
    writeFileSync(join(desktop.home.configFolder, 'custom.css'), rule);
    await waitFor('the saved stylesheet in the page', () =>
      running().execute<boolean>("return document.getElementById('lumivane-custom-css')?.textContent === arguments[0]", rule),
    );

    await quit();
  });

  // Depends on the host loading the page again once its web process has
  // ended. The driver's session ends with the web process, so the new page
  // is reached as the user reaches it: the close button, clicked where it was.
  it('keeps running when its web process is killed, shows the page again and quits cleanly', async () => {
    const configHome = desktop.env.XDG_CONFIG_HOME!;
    const close = await running().execute<{ x: number; y: number }>(
      `const r = document.querySelector('button[aria-label="Close Lumivane"]').getBoundingClientRect();
       return { x: Math.round(r.left + r.width / 2), y: Math.round(r.top + r.height / 2) };`,
    );
    const [web] = await waitFor('the web process', () => webProcesses(configHome)[0] !== undefined && webProcesses(configHome));
    process.kill(web!, 'SIGKILL');
    await waitFor('a new web process', () => webProcesses(configHome).some((pid) => pid !== web), 30_000, 500);
    expect(running().exitStatus()).toBeNull();
    expect(sanitizerReports(reports)).toEqual([]);
    const status = await waitFor(
      'the program to end through the close button of the page loaded again',
      async () => {
        await xdotool(desktop.display, 'mousemove', '--window', hud, String(close.x), String(close.y), 'click', '1').catch(() => '');
        await sleep(1000);
        const s = running().exitStatus();
        return s === null ? undefined : { s };
      },
      45_000,
      1000,
    );
    expect(sanitizerReports(reports)).toEqual([]);
    expect(status.s).toBe(0);
  });
});
