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
      const run = startDirect({ ...display.env, ...h.env });
      try {
        await findWindow(display);
        await sleep(500);
        expect(run.child.exitCode, c.what).toBeNull();
      } finally {
        await run.stop();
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
    // Every "custom-css-changed" payload that the page has received.
    const received = () => session.execute<unknown[]>('return window.__cssTexts.slice()');
    // The same, each with the time (ms since the epoch) at which the page had it.
    const timed = () => session.execute<[number, unknown][]>('return window.__cssEvents.slice()');
    const waitForText = (text: string) =>
      waitFor(`the page to receive ${JSON.stringify(text)}`, async () => (await received()).includes(text));

    beforeAll(async () => {
      h = home();
      css = join(h.configFolder, 'custom.css');
      mkdirSync(h.configFolder, { recursive: true });
      writeFileSync(css, startText);
      session = await Session.start({ ...display.env, ...h.env });
      await session.evaluate(`
        window.__cssTexts = [];
        window.__cssEvents = [];
        const ipc = window.__lumivaneIpc;
        const handler = ipc.registerCallback((payload) => {
          window.__cssTexts.push(payload);
          window.__cssEvents.push([Date.now(), payload]);
        });
        await ipc.invoke('shell|event|listen', { event: 'custom-css-changed', handler });
      `);
    });
    afterAll(async () => {
      await session?.stop();
    });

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
      await sleep(1000);
      expect(await received()).toEqual([]);
    });

    // How late a save may reach the page while reports go on: the host reads
    // a burst at most 200 ms after it began; the rest is delivery on a loaded
    // machine. Either way far below the 3 s that the reports below go on for.
    const PROMPT_MS = 1000;

    it('sends a save at once while another file of the folder keeps changing', async () => {
      // A process of its own, without a fork per line, keeps the pace on a loaded machine.
      const append = "setInterval(() => require('node:fs').appendFileSync('notes.log', 'x\\n'), 20)";
      const other = spawn(process.execPath, ['-e', append], { cwd: h.configFolder, stdio: 'ignore' });
      try {
        await sleep(300);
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
      await sleep(500);
      const events = await timed();
      expect(events.length, 'one event per burst, not one for the whole run').toBeGreaterThan(1);
      expect(events[0]![0] - firstSave).toBeLessThan(PROMPT_MS);
      expect(events.at(-1)![1]).toBe(text);
    });

    it('keeps the last text when the file is deleted, and sends it again once it is back', async () => {
      writeFileSync(css, 'c {}');
      await waitForText('c {}');
      await session.execute('window.__cssTexts.length = 0');
      rmSync(css);
      await sleep(1000);
      expect(await received()).toEqual([]);
      expect(existsSync(css)).toBe(false);
      expect(await styleText()).toBe('c {}');
      writeFileSync(css, 'd {}');
      await waitForText('d {}');
    });
  });
});
