// The user stylesheet in the configuration folder: created once from its
// template, never touched when present, and every save sent to the page.
import { execFile, spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdirSync, readFileSync, renameSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import {
  Session,
  findWindow,
  freshHome,
  geometry,
  removeFolder,
  sleep,
  startDirect,
  startDisplay,
  useFresh,
  waitFor,
  type Display,
  type Home,
} from './harness';

const run = promisify(execFile);

const TEMPLATE =
  '/* Lumivane overrides. This file hot reloads when saved. */\n' +
  ':root {\n' +
  '  /* Change the base RGB channels to update all derived shades. */\n' +
  '  /* --accent-rgb: 216 242 107; */\n' +
  '  /* --hud-rgb: 19 19 17; */\n' +
  '}\n';

describe('the user stylesheet', () => {
  let display: Display;
  const homes: Home[] = [];
  const home = () => {
    const h = freshHome();
    homes.push(h);
    return h;
  };

  beforeAll(async () => {
    display = await startDisplay();
  });
  afterAll(async () => {
    await display?.stop();
    // The web view's helper processes may still be writing their caches.
    for (const h of homes) await removeFolder(h.dir);
  });

  it('is created with the template, folders and all, on the first start', async () => {
    const h = home();
    expect(existsSync(h.configFolder)).toBe(false);
    const run = startDirect({ ...display.env, ...h.env });
    try {
      await findWindow(display);
      const css = join(h.configFolder, 'custom.css');
      await waitFor('the template', () => existsSync(css));
      expect(readFileSync(css, 'latin1')).toBe(TEMPLATE);
    } finally {
      await run.stop();
    }
  });

  it('is never touched when something already stands at its path', async () => {
    const cases: { what: string; make(path: string): void; check(path: string): void }[] = [
      ...[
        ['a stylesheet', Buffer.from(':root { --hud-rgb: 60 0 0; }\n')],
        ['an empty file', Buffer.alloc(0)],
        ['a file that is not UTF-8', Buffer.from('/* caf\xe9 */ a { color: red }', 'latin1')],
      ].map(([what, bytes]) => ({
        what: what as string,
        make: (path: string) => writeFileSync(path, bytes as Buffer),
        check: (path: string) => expect(readFileSync(path)).toEqual(bytes),
      })),
      {
        what: 'a folder named custom.css',
        make: (path: string) => mkdirSync(path),
        check: (path: string) => expect(statSync(path).isDirectory()).toBe(true),
      },
    ];
    for (const c of cases) {
      const h = home();
      mkdirSync(h.configFolder, { recursive: true });
      const css = join(h.configFolder, 'custom.css');
      c.make(css);
      const before = statSync(css).mtimeMs;
      const session = await Session.start({ ...display.env, ...h.env });
      try {
        // The set-up step has run once the program answers the page.
        expect((await session.invoke('load_custom_css')).ok, c.what).toBe(true);
        expect(session.exitStatus(), c.what).toBeNull();
      } finally {
        await session.stop();
      }
      c.check(css);
      expect(statSync(css).mtimeMs, c.what).toBe(before);
    }
  });

  it('ends the start with status 101 when a file stands where the configuration folder should be', async () => {
    const h = home();
    writeFileSync(h.configFolder, 'not a folder');
    const run = startDirect({ ...display.env, ...h.env });
    const exit = await run.exited;
    expect(exit.code).toBe(101);
    expect(exit.stderr).toContain('Failed to setup app: error encountered during setup hook: ');
    expect(exit.stderr).toContain('Not a directory');
    expect(readFileSync(h.configFolder, 'utf8')).toBe('not a folder');
    expect(existsSync(join(h.env.XDG_CONFIG_HOME!, 'app.lumivane.desktop', '.window-state.json'))).toBe(false);
  });

  describe('while the program runs', () => {
    let h: Home;
    let session: Session;
    let css: string;

    const startText = ':root { --accent-rgb: 250 120 20; }\n';
    // Saves this far apart are read in bursts of their own: the host reads a
    // burst at most 200 ms after it began.
    const BURST_APART_MS = 500;
    // Every "custom-css-changed" payload that the page has received.
    const received = () => session.execute<unknown[]>('return window.__cssTexts.slice()');
    // The same, each with the time (ms since the epoch) at which the page had it.
    const timed = () => session.execute<[number, unknown][]>('return window.__cssEvents.slice()');
    const waitForText = (text: string) =>
      waitFor(`the page to receive ${JSON.stringify(text)}`, async () => (await received()).includes(text));

    // A home with the start text and the program in it; afresh after a failed test.
    useFresh(
      async () => {
        const started = home();
        const path = join(started.configFolder, 'custom.css');
        mkdirSync(started.configFolder, { recursive: true });
        writeFileSync(path, startText);
        const running = await Session.start({ ...display.env, ...started.env });
        try {
          await running.evaluate(`
            window.__cssTexts = [];
            window.__cssEvents = [];
            const ipc = window.__lumivaneIpc;
            const handler = ipc.registerCallback((payload) => {
              window.__cssTexts.push(payload);
              window.__cssEvents.push([Date.now(), payload]);
            });
            await ipc.invoke('shell|event|listen', { event: 'custom-css-changed', handler });
          `);
        } catch (error) {
          await running.stop();
          throw error;
        }
        return { home: started, css: path, session: running };
      },
      (started) => started.session.stop(),
      (started) => ({ home: h, css, session } = started),
    );

    // The page's custom style element, or null before the first text.
    const styleText = () =>
      session.execute<string | null>("return document.getElementById('lumivane-custom-css')?.textContent ?? null");

    // The mean colour of the window's pixels on screen, [r, g, b] in 0..255.
    const windowColour = async (): Promise<number[]> => {
      const g = await geometry(display, await findWindow(display));
      const { stdout } = await run(
        'import',
        ['-window', 'root', '-crop', `${g.width}x${g.height}+${g.x}+${g.y}`, '+repage', '-resize', '1x1!', '-depth', '8', 'txt:-'],
        { env: display.env },
      );
      const m = /\((\d+(?:\.\d+)?),(\d+(?:\.\d+)?),(\d+(?:\.\d+)?)/.exec(stdout.split('\n')[1] ?? '');
      if (!m) throw new Error(`no colour in: ${stdout}`);
      return [Number(m[1]), Number(m[2]), Number(m[3])];
    };

    it('applies the stylesheet that is there at start', async () => {
      await waitFor('the start text in the page', async () => (await styleText()) === startText);
      expect(
        await session.execute<boolean>(
          "const e = document.getElementById('lumivane-custom-css'); return e.parentElement === document.head && e === document.head.lastElementChild",
        ),
      ).toBe(true);
    });

    it('re-colours the HUD when the file is saved, also through a rename', async () => {
      const red = ':root { --hud-rgb: 230 20 20; }\n';
      writeFileSync(css, red);
      await waitFor('the red text in the page', async () => (await styleText()) === red);
      await waitFor('the HUD to turn red on screen', async () => {
        const [r, , b] = await windowColour();
        return r - b > 40;
      });

      const blue = ':root { --hud-rgb: 20 20 230; }\n';
      writeFileSync(join(h.configFolder, '.custom.css.new'), blue);
      renameSync(join(h.configFolder, '.custom.css.new'), css);
      await waitFor('the blue text in the page', async () => (await styleText()) === blue);
      await waitFor('the HUD to turn blue on screen', async () => {
        const [r, , b] = await windowColour();
        return b - r > 40;
      });
      expect(await session.execute<number>("return document.querySelectorAll('#lumivane-custom-css').length")).toBe(1);
    });

    it('sends each saved text to the page, also a save through a rename, and nothing for other files', async () => {
      const text = ':root { --hud-rgb: 120 20 20; }\n/* "quoted" \\ back\tslash caf\u00e9 \u{1F3A8} */\n';
      writeFileSync(css, text);
      await waitForText(text);

      const renamed = ':root { --accent-rgb: 10 200 250; }\n';
      writeFileSync(join(h.configFolder, '.custom.css.swp'), renamed);
      renameSync(join(h.configFolder, '.custom.css.swp'), css);
      await waitForText(renamed);

      await session.execute('window.__cssTexts.length = 0');
      writeFileSync(join(h.configFolder, 'other.css'), 'a {}');
      // Saved whole through a rename, so that no empty file is ever seen.
      writeFileSync(join(h.configFolder, 'legacy.tmp'), Buffer.from('/* caf\xe9 */', 'latin1'));
      renameSync(join(h.configFolder, 'legacy.tmp'), css);
      mkdirSync(join(h.configFolder, 'sub'));
      writeFileSync(join(h.configFolder, 'sub', 'custom.css'), 'b {}');
      // The folder's reports are handled in order: once a later save has
      // come, anything the others were to send would have come before it.
      // It comes well after the 200 ms in which the host reads a burst, so
      // that the text that is not UTF-8 is read in a burst of its own.
      await sleep(BURST_APART_MS);
      const after = ':root { --accent-rgb: 9 9 9; }\n';
      writeFileSync(css, after);
      await waitForText(after);
      expect(await received()).toEqual([after]);
    });

    // How late a save may reach the page while reports go on: the host reads
    // a burst at most 200 ms after it began; the rest is delivery on a loaded
    // machine. Either way far below the 3 s that the reports below go on for.
    const PROMPT_MS = 1000;

    it('sends a save at once while another file of the folder keeps changing', async () => {
      // A process of its own, without a fork per line, keeps the pace on a loaded machine.
      const append = "setInterval(() => require('node:fs').appendFileSync('notes.log', 'x\\n'), 20)";
      const other = spawn(process.execPath, ['-e', append], { cwd: h.configFolder, stdio: 'ignore' });
      const notes = join(h.configFolder, 'notes.log');
      const grown = () => (existsSync(notes) ? statSync(notes).size : 0);
      try {
        await waitFor('notes.log to grow', () => grown() >= 4);
        await session.execute('window.__cssEvents.length = 0');
        const text = ':root { --accent-rgb: 1 2 3; }\n';
        const savedAt = Date.now();
        writeFileSync(css, text);
        const [at] = await waitFor(
          'the save in the page while notes.log grows',
          async () => (await timed()).find(([, t]) => t === text),
          3000,
        );
        expect(other.exitCode, 'notes.log was still growing').toBeNull();
        expect(at - savedAt).toBeLessThan(PROMPT_MS);
      } finally {
        other.kill();
        if (other.exitCode === null && other.signalCode === null) await once(other, 'exit');
      }
    });

    it('sends saves while they go on, and ends on the last text', async () => {
      await session.execute('window.__cssEvents.length = 0');
      const firstSave = Date.now();
      let text = '';
      for (let i = 0; Date.now() - firstSave < 3000; i++) {
        text = `:root { --save: ${i}; }\n`;
        writeFileSync(css, text);
        await sleep(firstSave + 30 * (i + 1) - Date.now());
      }
      await waitForText(text);
      // A save after the run: whatever the run was still to send comes before it.
      const after = ':root { --save: after; }\n';
      writeFileSync(css, after);
      await waitForText(after);
      const events = await timed();
      expect(events.length, 'one event per burst, not one for the whole run').toBeGreaterThan(2);
      expect(events[0]![0] - firstSave).toBeLessThan(PROMPT_MS);
      expect(events.at(-2)![1]).toBe(text);
      expect(events.at(-1)![1]).toBe(after);
    });

    it('keeps the last text when the file is deleted, and sends it again once it is back', async () => {
      writeFileSync(css, 'c {}');
      await waitForText('c {}');
      await waitFor('the page to apply it', async () => (await styleText()) === 'c {}');
      // Every text the page's style element holds from now on.
      await session.execute(`
        const style = document.getElementById('lumivane-custom-css');
        window.__styleTexts = [];
        new MutationObserver(() => window.__styleTexts.push(style.textContent)).observe(style, {
          childList: true,
          characterData: true,
          subtree: true,
        });
      `);
      await session.execute('window.__cssTexts.length = 0');
      rmSync(css);
      // The folder's reports are handled in order: the deletion's before the
      // next save's, which comes in a burst of its own.
      await sleep(BURST_APART_MS);
      writeFileSync(css, 'd {}');
      await waitForText('d {}');
      expect(await received()).toEqual(['d {}']);
      await waitFor('the page to apply it', async () => (await styleText()) === 'd {}');
      expect(await session.execute<string[]>('return window.__styleTexts')).not.toContain('');
      expect(readFileSync(css, 'utf8')).toBe('d {}');
    });
  });
});
