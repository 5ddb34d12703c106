// Harness for desktop tests of the real program: a virtual display with a
// window manager that honours keep-above and a compositing manager, the
// program started through WebKitWebDriver (or directly), script in its page,
// and the window read back with the X utilities.
import { spawn, execFile, type ChildProcess } from 'node:child_process';
import {
  chmodSync,
  existsSync,
  mkdirSync,
  mkdtempSync,
  readFileSync,
  readdirSync,
  realpathSync,
  rmSync,
  writeFileSync,
} from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join, resolve } from 'node:path';
import { promisify } from 'node:util';
import { afterAll, afterEach, beforeAll, beforeEach } from 'vitest';

const run = promisify(execFile);

export const ROOT = resolve(import.meta.dirname, '../../..');
export const PROGRAM = process.env.LUMIVANE_PROGRAM ?? join(ROOT, 'build/host/host/lumivane');
export const PAGE_DIST = join(ROOT, 'page/dist');
export const APP_URL = 'lumivane://localhost/index.html';

export function sleep(ms: number): Promise<void> {
  return new Promise((r) => setTimeout(r, ms));
}

export async function waitFor<T>(
  what: string,
  probe: () => Promise<T | undefined | null | false> | T | undefined | null | false,
  timeoutMs = 15_000,
  intervalMs = 100,
): Promise<T> {
  const end = Date.now() + timeoutMs;
  let last: unknown;
  for (;;) {
    try {
      const value = await probe();
      if (value !== undefined && value !== null && value !== false) return value as T;
    } catch (error) {
      last = error;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? `: ${String(last)}` : ''}`);
    await sleep(intervalMs);
  }
}

function freePort(): Promise<number> {
  return new Promise((resolvePort, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const address = server.address();
      const port = typeof address === 'object' && address ? address.port : 0;
      server.close(() => resolvePort(port));
    });
  });
}

function stopProcess(child: ChildProcess | undefined): Promise<void> {
  if (!child || child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((done) => {
    const timer = setTimeout(() => child.kill('SIGKILL'), 3000);
    child.once('exit', () => {
      clearTimeout(timer);
      done();
    });
    child.kill('SIGTERM');
  });
}

// ---------------------------------------------------------------- display

/** The number Xvfb writes to descriptor 3 once it listens, or why it did not. */
function displayNumber(xvfb: ChildProcess, timeoutMs: number): Promise<string> {
  return new Promise((resolveNumber, reject) => {
    let written = '';
    let stderr = '';
    const fail = (why: string) => {
      clearTimeout(timer);
      reject(new Error(`no virtual display: ${why}${stderr ? `\n${stderr.trim()}` : ''}`));
    };
    const timer = setTimeout(() => fail(`Xvfb reported no display number within ${timeoutMs} ms`), timeoutMs);
    // Kept short: Xvfb goes on writing to stderr for as long as it runs.
    xvfb.stderr!.on('data', (chunk) => (stderr = (stderr + String(chunk)).slice(-2000)));
    xvfb.once('error', (error) => fail(error.message));
    xvfb.once('exit', (code, signal) => fail(`Xvfb ended (${signal ?? `status ${code}`})`));
    (xvfb.stdio[3] as NodeJS.ReadableStream).on('data', (chunk) => {
      written += String(chunk);
      const line = /^(\d+)\n/.exec(written);
      if (!line) return;
      clearTimeout(timer);
      resolveNumber(line[1]!);
    });
  });
}

export interface Display {
  name: string; // ":3"
  env: NodeJS.ProcessEnv; // DISPLAY set, for the X utilities
  stop(): Promise<void>;
}

/**
 * Xvfb (1920x1080x24) on a display number it picks itself, with openbox and
 * xcompmgr. With -displayfd Xvfb takes the first free number and writes it,
 * with a newline, to the given descriptor (here a pipe on descriptor 3).
 */
export async function startDisplay(): Promise<Display> {
  const xvfb = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let name: string;
  try {
    name = `:${await displayNumber(xvfb, 10_000)}`;
  } catch (error) {
    await stopProcess(xvfb);
    throw error;
  }
  const env: NodeJS.ProcessEnv = { ...process.env, DISPLAY: name };
  delete env.WAYLAND_DISPLAY;
  const openbox = spawn('openbox', [], { env, stdio: 'ignore' });
  const compositor = spawn('xcompmgr', [], { env, stdio: 'ignore' });
  // The window manager owns the screen once it has set its check window.
  await waitFor('the window manager', async () => {
    const { stdout } = await run('xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'], { env });
    return /window id/.test(stdout);
  });
  return {
    name,
    env,
    async stop() {
      await stopProcess(compositor);
      await stopProcess(openbox);
      await stopProcess(xvfb);
    },
  };
}

// ---------------------------------------------------------------- homes

export interface Home {
  dir: string;
  env: NodeJS.ProcessEnv; // HOME, XDG_CONFIG_HOME, XDG_DATA_HOME
  configFolder: string; // where the program keeps custom.css and .window-state.json
  remove(): void;
}

/** A fresh home with its own configuration and data folders. */
export function freshHome(): Home {
  const dir = mkdtempSync(join(tmpdir(), 'lumivane-desktop-'));
  const env = {
    HOME: join(dir, 'home'),
    XDG_CONFIG_HOME: join(dir, 'config'),
    XDG_DATA_HOME: join(dir, 'data'),
    XDG_CACHE_HOME: join(dir, 'cache'),
    XDG_RUNTIME_DIR: join(dir, 'runtime'),
  };
  for (const d of Object.values(env)) mkdirSync(d, { recursive: true, mode: 0o700 });
  return {
    dir,
    env,
    configFolder: join(env.XDG_CONFIG_HOME, 'app.lumivane.desktop'),
    // The web view's helper processes may still be writing their caches for a moment.
    remove: () => {
      try {
        rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
      } catch {
        // a temporary folder; what is left goes with the next clean of /tmp
      }
    },
  };
}

// ---------------------------------------------------------------- program

export interface Exit {
  code: number | null;
  stderr: string;
}

export interface DirectRun {
  child: ChildProcess;
  exited: Promise<Exit>;
  stop(): Promise<void>;
}

/** The program started directly (no automation), for exit statuses. */
export function startDirect(env: NodeJS.ProcessEnv, args: string[] = []): DirectRun {
  if (!existsSync(PROGRAM)) throw new Error(`the program is not built: ${PROGRAM}`);
  const child = spawn(PROGRAM, args, { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let stderr = '';
  child.stderr!.on('data', (chunk) => (stderr += String(chunk)));
  const exited = new Promise<Exit>((done) => child.once('exit', (code) => done({ code, stderr })));
  return { child, exited, stop: () => stopProcess(child) };
}

export class WebDriverError extends Error {}

/** One WebDriver session on the program, over plain HTTP. */
export class Session {
  private constructor(
    private readonly base: string,
    private readonly driver: ChildProcess,
    private readonly statusFile: string,
    private readonly workDir: string,
  ) {}

  /**
   * Starts WebKitWebDriver, which starts the program (through a small
   * wrapper that records its exit status) with the automation switch (the driver adds the
   * address of its inspector server).
   */
  static async start(env: NodeJS.ProcessEnv, args: string[] = []): Promise<Session> {
    if (!existsSync(PROGRAM)) throw new Error(`the program is not built: ${PROGRAM}`);
    const port = await freePort();
    const workDir = mkdtempSync(join(tmpdir(), 'lumivane-driver-'));
    const statusFile = join(workDir, 'status');
    const wrapper = join(workDir, 'lumivane');
    writeFileSync(
      wrapper,
      `#!/bin/sh\n"${PROGRAM}" "$@"\necho $? > "${statusFile}"\n`,
    );
    chmodSync(wrapper, 0o755);
    const driver = spawn('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env, stdio: 'ignore' });
    const base = `http://127.0.0.1:${port}`;
    const giveUp = async (error: unknown): Promise<never> => {
      await stopProcess(driver);
      rmSync(workDir, { recursive: true, force: true });
      throw error;
    };
    await waitFor('WebKitWebDriver', async () => (await fetch(`${base}/status`)).ok, 10_000).catch(giveUp);
    const response = await fetch(`${base}/session`, {
      method: 'POST',
      signal: AbortSignal.timeout(30_000),
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: { 'webkitgtk:browserOptions': { binary: wrapper, args: ['--automation', ...args] } },
        },
      }),
    }).catch(giveUp);
    const body = (await response.json()) as { value: { sessionId?: string; message?: string } };
    if (!body.value.sessionId) await giveUp(new WebDriverError(`no session: ${JSON.stringify(body.value)}`));
    const session = new Session(`${base}/session/${body.value.sessionId}`, driver, statusFile, workDir);
    try {
      await session.waitForPage();
    } catch (error) {
      await session.stop();
      throw error;
    }
    return session;
  }

  private async command(method: string, path: string, payload?: unknown): Promise<unknown> {
    const response = await fetch(`${this.base}${path}`, {
      method,
      body: payload === undefined ? undefined : JSON.stringify(payload),
    });
    const body = (await response.json()) as { value: unknown };
    if (!response.ok) {
      const v = body.value as { error?: string; message?: string };
      throw new WebDriverError(`${method} ${path}: ${v?.error ?? response.status} ${v?.message ?? ''}`);
    }
    return body.value;
  }

  /** Runs a function body in the page; `arguments` holds args. */
  execute<T = unknown>(body: string, ...args: unknown[]): Promise<T> {
    return this.command('POST', '/execute/sync', { script: body, args }) as Promise<T>;
  }

  /** Runs an async function body in the page and resolves with what it returns. */
  evaluate<T = unknown>(body: string, ...args: unknown[]): Promise<T> {
    const script =
      'const done = arguments[arguments.length - 1];' +
      `Promise.resolve().then(async () => { ${body} }).then((v) => done({ ok: true, v }), (e) => done({ ok: false, e: String(e && e.message !== undefined ? e.message : e) }));`;
    return (this.command('POST', '/execute/async', { script, args }) as Promise<{ ok: boolean; v: T; e: string }>).then(
      (r) => {
        if (!r.ok) throw new Error(`page script failed: ${r.e}`);
        return r.v;
      },
    );
  }

  /** Calls a command through the shell's interface object: {ok, value}. */
  invoke(command: string, args: Record<string, unknown> = {}): Promise<{ ok: boolean; value: unknown }> {
    return this.evaluate(
      `try { return { ok: true, value: await window.__lumivaneIpc.invoke(arguments[0], arguments[1]) }; }
       catch (e) { return { ok: false, value: e }; }`,
      command,
      args,
    );
  }

  /** The text of the page's open confirmation (or other script dialog), as the driver reads it. */
  alertText(): Promise<string> {
    return this.command('GET', '/alert/text') as Promise<string>;
  }

  url(): Promise<string> {
    return this.command('GET', '/url') as Promise<string>;
  }

  source(): Promise<string> {
    return this.command('GET', '/source') as Promise<string>;
  }

  async navigate(url: string): Promise<void> {
    await this.command('POST', '/url', { url });
  }

  async reload(): Promise<void> {
    await this.command('POST', '/refresh', {});
    await this.waitForPage();
  }

  /** Waits until the page's view has mounted. */
  async waitForPage(): Promise<void> {
    await waitFor(
      'the page to render',
      () => this.execute<boolean>("return document.readyState === 'complete' && !!document.querySelector('#root > *')"),
      20_000,
      200,
    );
  }

  /** The program's exit status once it has ended by itself, else null. */
  exitStatus(): number | null {
    if (!existsSync(this.statusFile)) return null;
    const text = readFileSync(this.statusFile, 'utf8').trim();
    return text === '' ? null : Number(text);
  }

  async waitForExit(timeoutMs = 15_000): Promise<number> {
    return waitFor('the program to end', () => {
      const s = this.exitStatus();
      return s === null ? undefined : { s };
    }, timeoutMs).then((r) => r.s);
  }

  async stop(): Promise<void> {
    try {
      await fetch(this.base, { method: 'DELETE' });
    } catch {
      // the driver may be gone already
    }
    await stopProcess(this.driver);
    rmSync(this.workDir, { recursive: true, force: true });
  }
}

// ---------------------------------------------------------------- processes

interface ProcessEntry {
  pid: number;
  ppid: number;
  name: string; // the kernel's short name, at most 15 characters
}

function processes(): ProcessEntry[] {
  const entries: ProcessEntry[] = [];
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      // "pid (name) state ppid ...": the name may itself hold spaces and parentheses.
      const close = stat.lastIndexOf(')');
      const ppid = Number(stat.slice(close + 2).split(' ')[1]);
      entries.push({ pid: Number(name), ppid, name: stat.slice(stat.indexOf('(') + 1, close) });
    } catch {
      // the process has just ended
    }
  }
  return entries;
}

/** The pids of the program's processes that run in the given home (other programs may run beside). */
export function programPids(home: Home): number[] {
  const program = realpathSync(PROGRAM);
  const marker = `XDG_DATA_HOME=${home.env.XDG_DATA_HOME}`;
  return processes()
    .filter(({ pid }) => {
      try {
        return (
          realpathSync(`/proc/${pid}/exe`) === program &&
          readFileSync(`/proc/${pid}/environ`, 'latin1').split('\0').includes(marker)
        );
      } catch {
        return false;
      }
    })
    .map(({ pid }) => pid);
}

/** The pids of the web processes of the program running in the given home. */
export function webProcesses(home: Home): number[] {
  const parents = new Set(programPids(home));
  return processes()
    .filter(({ ppid, name }) => parents.has(ppid) && name.startsWith('WebKitWebProces'))
    .map(({ pid }) => pid);
}

/** The kernel's names of the process's threads. */
function threadNames(pid: number): string[] {
  try {
    return readdirSync(`/proc/${pid}/task`).map((task) => {
      try {
        return readFileSync(`/proc/${pid}/task/${task}/comm`, 'utf8').trim();
      } catch {
        return '';
      }
    });
  } catch {
    return [];
  }
}

/**
 * Waits for a web process of the program other than those in `not`, and
 * for it to be well under way: the engine aborts the whole program when its
 * web process dies before it has reported itself to the launcher, an engine
 * fault that a kill in the first moments would hit. The script engine's
 * worker threads start only once the program has handed the process its
 * page, well after that report.
 */
export async function webProcess(home: Home, not: number[] = [], timeoutMs = 15_000): Promise<number> {
  const pid = await waitFor(
    'a web process of the program',
    () => webProcesses(home).find((p) => !not.includes(p)),
    timeoutMs,
    50,
  );
  await waitFor(
    "the web process to run the page's script engine",
    () => threadNames(pid).some((name) => name === 'JITWorker' || name === 'HeapHelper'),
    timeoutMs,
    50,
  );
  return pid;
}

// ---------------------------------------------------------------- window

async function x(env: NodeJS.ProcessEnv, tool: string, args: string[]): Promise<string> {
  const { stdout } = await run(tool, args, { env });
  return stdout;
}

/** The id of the program's visible window, titled "Lumivane". */
export async function findWindow(display: Display, timeoutMs = 15_000): Promise<string> {
  return waitFor(
    'the window "Lumivane"',
    async () => {
      const out = await x(display.env, 'xdotool', ['search', '--onlyvisible', '--name', '^Lumivane$']);
      return out.trim().split('\n').filter(Boolean)[0];
    },
    timeoutMs,
    200,
  );
}

export interface Geometry {
  x: number;
  y: number;
  width: number;
  height: number;
  mapped: boolean;
}

export async function geometry(display: Display, id: string): Promise<Geometry> {
  const out = await x(display.env, 'xwininfo', ['-id', id]);
  const n = (label: string) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(out)?.[1]);
  return {
    x: n('Absolute upper-left X'),
    y: n('Absolute upper-left Y'),
    width: n('Width'),
    height: n('Height'),
    mapped: /Map State:\s+IsViewable/.test(out),
  };
}

/** The page reads its settings at start: stores them (over the defaults) and reloads. */
export async function storeSettingsAndReload(session: Session, settings: Record<string, unknown>): Promise<void> {
  await session.execute(
    "localStorage.setItem('lumivane.settings', JSON.stringify(Object.assign({}, arguments[0], { _version: 8 })))",
    settings,
  );
  await session.reload();
}

export type Box = Omit<Geometry, 'mapped'>;

export async function windowBox(display: Display, id: string): Promise<Box> {
  const { x, y, width, height } = await geometry(display, id);
  return { x, y, width, height };
}

/** Waits for the window to stand at `want`; the error tells where it was last seen. */
export async function windowSettlesAt(display: Display, id: string, want: Box, timeoutMs = 20_000): Promise<void> {
  let last: Box | undefined;
  await waitFor(
    `the window at ${JSON.stringify(want)}`,
    async () => {
      last = await windowBox(display, id);
      return last.x === want.x && last.y === want.y && last.width === want.width && last.height === want.height;
    },
    timeoutMs,
  ).catch((error) => {
    throw new Error(`${String(error)}; last seen ${JSON.stringify(last)}`);
  });
}

/** The window's properties as xprop prints them, by name. */
export async function properties(display: Display, id: string): Promise<Map<string, string>> {
  const out = await x(display.env, 'xprop', ['-id', id]);
  const props = new Map<string, string>();
  for (const line of out.split('\n')) {
    const m = /^([A-Z_0-9]+)(?:\([^)]*\))?\s*[=:]\s*(.*)$/.exec(line);
    if (m) props.set(m[1], m[2]);
  }
  return props;
}

export interface CreatedWindow {
  id: string; // decimal, as xdotool prints it
  width: number;
  height: number;
}

/**
 * Records the top-level windows created on the display from now on, with
 * the size each was created at (xev on the root window's substructure).
 */
export function watchCreatedWindows(display: Display): { created(): CreatedWindow[]; stop(): Promise<void> } {
  const xev = spawn('xev', ['-root', '-event', 'substructure'], { env: display.env, stdio: ['ignore', 'pipe', 'ignore'] });
  let text = '';
  xev.stdout!.on('data', (chunk) => (text += String(chunk)));
  return {
    created: () =>
      [...text.matchAll(/CreateNotify event,[^\n]*\n\s*parent 0x[0-9a-f]+, window (0x[0-9a-f]+), \((-?\d+),(-?\d+)\), width (\d+), height (\d+)/g)].map(
        (m) => ({ id: String(parseInt(m[1], 16)), width: Number(m[4]), height: Number(m[5]) }),
      ),
    stop: () => stopProcess(xev),
  };
}

/**
 * Sets the display's font resolution (Xft.dpi), which GTK takes as a
 * fractional scale of DPI / 96; programs started afterwards read it.
 */
export async function setFontResolution(display: Display, dpi: number): Promise<void> {
  const xrdb = spawn('xrdb', ['-merge'], { env: display.env, stdio: ['pipe', 'ignore', 'inherit'] });
  const exited = new Promise<number | null>((done) => xrdb.once('exit', done));
  xrdb.stdin!.end(`Xft.dpi: ${dpi}\n`);
  const code = await exited;
  if (code !== 0) throw new Error(`xrdb -merge failed with ${code}`);
}

/** Runs xdotool with the given arguments on the display. */
export function xdotool(display: Display, ...args: string[]): Promise<string> {
  return x(display.env, 'xdotool', args);
}

/**
 * The ids of the windows of one type (`_NET_WM_WINDOW_TYPE_<type>`) mapped
 * straight on the root window now: the pop-ups that no window manager frames.
 */
export async function mappedPopups(display: Display, type: string): Promise<string[]> {
  const tree = await x(display.env, 'xwininfo', ['-root', '-children']);
  const ids = [...tree.matchAll(/^\s+(0x[0-9a-f]+)/gm)].map((m) => m[1]!);
  const found: string[] = [];
  for (const child of ids) {
    try {
      const types = await x(display.env, 'xprop', ['-id', child, '_NET_WM_WINDOW_TYPE']);
      if (!types.includes(`_NET_WM_WINDOW_TYPE_${type}`)) continue;
      if ((await geometry(display, child)).mapped) found.push(child);
    } catch {
      // Gone meanwhile.
    }
  }
  return found;
}

/** The ids of the tooltip windows mapped on the display now. */
export function mappedTooltips(display: Display): Promise<string[]> {
  return mappedPopups(display, 'TOOLTIP');
}

const builtTools = new Map<string, Promise<string>>();

/** One of the small X programs in tools/, compiled once per run. */
function tool(name: string, libraries: string[]): Promise<string> {
  let built = builtTools.get(name);
  if (!built) {
    built = (async () => {
      const out = join(mkdtempSync(join(tmpdir(), `lumivane-${name}-`)), name);
      await run('cc', ['-O2', '-o', out, join(import.meta.dirname, `tools/${name}.c`), ...libraries]);
      return out;
    })();
    builtTools.set(name, built);
  }
  return built;
}

/** The name of the cursor the display shows now (through XFixes). */
export async function cursorName(display: Display): Promise<string> {
  return (await x(display.env, await tool('cursor-name', ['-lXfixes', '-lX11']), [])).trim();
}

/**
 * Asks for the window to close as the desktop does: the window manager's
 * WM_DELETE_WINDOW (Alt+F4, its close button), or _NET_CLOSE_WINDOW to the
 * window manager (a taskbar's close).
 */
export async function requestClose(display: Display, id: string, how: 'delete' | 'net'): Promise<void> {
  await x(display.env, await tool('close-request', ['-lX11']), [id, how]);
}

/** A screenshot of the whole screen as PNG. */
export async function screenshot(display: Display, file: string): Promise<string> {
  await x(display.env, 'import', ['-window', 'root', file]);
  return file;
}

/** Raw 8-bit RGB pixels, row by row. */
export interface Capture {
  width: number;
  height: number;
  rgb: Buffer;
}

async function captureWith(display: Display, args: string[], width: number, height: number): Promise<Capture> {
  const { stdout } = await promisify(execFile)('import', [...args, '-depth', '8', 'rgb:-'], {
    env: display.env,
    encoding: 'buffer',
    maxBuffer: 64 * 1024 * 1024,
  });
  if (stdout.length !== width * height * 3) throw new Error(`capture of ${stdout.length} bytes, not ${width}x${height}`);
  return { width, height, rgb: stdout };
}

/**
 * The window's own content: what the program drew into it, before the
 * compositor blends it with the desktop (transparent pixels read as black).
 */
export async function captureWindow(display: Display, id: string): Promise<Capture> {
  // A resize between reading the size and the capture gives another size.
  return waitFor('a capture of the window', async () => {
    const g = await geometry(display, id);
    return captureWith(display, ['-window', id], g.width, g.height).catch(() => undefined);
  }, 5_000, 50);
}

/** The screen where the window is, after the compositor. */
export async function captureScreenAt(display: Display, g: Geometry): Promise<Capture> {
  return captureWith(display, ['-window', 'root', '-crop', `${g.width}x${g.height}+${g.x}+${g.y}`], g.width, g.height);
}

/**
 * How many pixels of two captures of one size differ by more than
 * `tolerance` in a channel; `corner` device pixels each way at the top left
 * are left out (see `markedFrame`).
 */
export function differingPixels(a: Capture, b: Capture, tolerance = 0, corner = 0): number {
  if (a.width !== b.width || a.height !== b.height) return Math.max(a.width * a.height, b.width * b.height);
  let count = 0;
  for (let i = 0; i < a.rgb.length; i += 3) {
    const p = i / 3;
    if (p % a.width < corner && p < corner * a.width) continue;
    const d = Math.max(Math.abs(a.rgb[i] - b.rgb[i]), Math.abs(a.rgb[i + 1] - b.rgb[i + 1]), Math.abs(a.rgb[i + 2] - b.rgb[i + 2]));
    if (d > tolerance) count++;
  }
  return count;
}

/** The brightness of a capture's pixels (Rec. 709 weights on the stored values), 0 black to 255 white. */
export function brightness(capture: Capture): { mean: number; min: number; max: number } {
  let sum = 0;
  let min = 255;
  let max = 0;
  for (let i = 0; i < capture.rgb.length; i += 3) {
    const luma = 0.2126 * capture.rgb[i] + 0.7152 * capture.rgb[i + 1] + 0.0722 * capture.rgb[i + 2];
    sum += luma;
    min = Math.min(min, luma);
    max = Math.max(max, luma);
  }
  return { mean: sum / (capture.width * capture.height), min, max };
}

/** Writes a capture as a PNG file, for a look at a failed comparison. */
export async function saveCapture(capture: Capture, file: string): Promise<void> {
  await new Promise<void>((done, fail) => {
    const child = execFile('convert', ['-size', `${capture.width}x${capture.height}`, '-depth', '8', 'rgb:-', file], (error) =>
      error ? fail(error) : done(),
    );
    child.stdin!.end(capture.rgb);
  });
}

// ---------------------------------------------------------------- the page as drawn

/** The corner of the page that `markedFrame` marks, in device pixels each way; comparisons leave it out. */
export const MARK_CORNER = 8;
let marks = 0;

function pixelAt(capture: Capture, px: number, py: number): number[] {
  const i = (py * capture.width + px) * 3;
  return [capture.rgb[i], capture.rgb[i + 1], capture.rgb[i + 2]];
}

/**
 * Waits until no transition or animation of the page runs: what the page
 * shows has come to rest.
 */
export async function pageSettled(session: Session, timeoutMs = 15_000): Promise<void> {
  await waitFor(
    'the page to finish its transitions',
    () => session.execute<boolean>("return document.getAnimations().every((a) => a.playState !== 'running')"),
    timeoutMs,
  );
}

export interface Frame {
  window: Capture; // the window's own content
  screen: Capture; // the screen where the window is, after the compositor
  geometry: Geometry;
}

/**
 * The window and the screen showing the page as it stands now: a small
 * opaque mark in the page's top-left corner takes a colour of its own, and
 * the web view hands its updates on in order, so a capture that shows the
 * new colour holds every change that the page made before it.
 */
export async function markedFrame(display: Display, session: Session, id: string, timeoutMs = 15_000): Promise<Frame> {
  marks++;
  const colour = [255, (marks * 53) % 256, (marks * 97 + 40) % 256];
  await session.execute(
    `let mark = document.getElementById('desktop-test-mark');
     if (!mark) {
       mark = document.createElement('div');
       mark.id = 'desktop-test-mark';
       document.documentElement.appendChild(mark);
     }
     mark.style.cssText = 'all: initial; position: fixed; left: 0; top: 0; width: 2px; height: 2px; ' +
       'z-index: 2147483647; pointer-events: none; background: rgb(' + arguments[0].join(',') + ')';`,
    colour,
  );
  const marked = (capture: Capture) => pixelAt(capture, 1, 1).every((c, i) => c === colour[i]);
  return waitFor(
    'the window to show the page as it stands',
    async () => {
      const g = await geometry(display, id);
      const window = await captureWindow(display, id);
      if (!marked(window) || window.width !== g.width || window.height !== g.height) return undefined;
      const screen = await captureScreenAt(display, g);
      return marked(screen) && { window, screen, geometry: g };
    },
    timeoutMs,
    50,
  );
}

/**
 * Waits until `capture` gives what `expected` holds (the marked corner left
 * out, channels within `tolerance`); resolves with the number of pixels that
 * still differ at the end, 0 once they agree, and the last capture.
 */
export async function comesToShow(
  capture: () => Promise<Capture>,
  expected: Capture,
  tolerance: number,
  timeoutMs = 15_000,
): Promise<{ differing: number; last: Capture }> {
  let last = await capture();
  let differing = differingPixels(last, expected, tolerance, MARK_CORNER);
  const end = Date.now() + timeoutMs;
  while (differing > 0 && Date.now() < end) {
    await sleep(100);
    last = await capture();
    differing = differingPixels(last, expected, tolerance, MARK_CORNER);
  }
  return { differing, last };
}

/** The colour of one screen pixel, as [r, g, b] (0..255). */
export async function pixel(display: Display, px: number, py: number): Promise<[number, number, number]> {
  const out = await x(display.env, 'import', ['-window', 'root', '-crop', `1x1+${px}+${py}`, '-depth', '8', 'txt:-']);
  const m = /\((\d+),(\d+),(\d+)/.exec(out.split('\n')[1] ?? '');
  if (!m) throw new Error(`no pixel in: ${out}`);
  return [Number(m[1]), Number(m[2]), Number(m[3])];
}

// ---------------------------------------------------------------- fixture

export interface Desktop {
  display: Display;
  home: Home;
  env: NodeJS.ProcessEnv; // display and home together, for the program
}

/** A display and a fresh home; call stop when done. */
export async function startDesktop(): Promise<Desktop & { stop(): Promise<void> }> {
  const display = await startDisplay();
  const home = freshHome();
  const env = { ...display.env, ...home.env };
  return {
    display,
    home,
    env,
    async stop() {
      await display.stop();
      home.remove();
    },
  };
}

export interface RunningProgram {
  desktop: Desktop & { stop(): Promise<void> };
  session: Session;
  /** The main window. */
  id: string;
}

export interface ProgramOptions {
  /** Added to the program's environment. */
  env?: NodeJS.ProcessEnv;
  /** A desktop and program of its own for every test, not one for the block. */
  each?: boolean;
}

/**
 * Starts something for the enclosing block (or for each test) with `start`
 * and ends it with `stop`. After a test has failed, the next test, and each
 * retry of the failed one, starts with a fresh one: none begins from what a
 * failed attempt left behind. `receive` gets each one as it starts.
 */
export function useFresh<T>(
  start: () => Promise<T>,
  stop: (started: T) => Promise<void>,
  receive: (started: T) => void,
  options: { each?: boolean } = {},
): void {
  let started: T | undefined;
  let failed = false;
  const open = async () => {
    started = await start();
    receive(started);
  };
  const close = async () => {
    const done = started;
    started = undefined;
    if (done !== undefined) await stop(done);
  };
  if (options.each) {
    beforeEach(open);
    afterEach(close);
    return;
  }
  beforeAll(open);
  beforeEach(async () => {
    if (!failed) return;
    failed = false;
    await close();
    await open();
  });
  afterEach(({ task }) => {
    if (task.result?.state === 'fail') failed = true;
  });
  afterAll(close);
}

/** A desktop and the program on it, with its page loaded and its start-up dock handled. */
async function startProgram(env: NodeJS.ProcessEnv = {}): Promise<RunningProgram> {
  const desktop = await startDesktop();
  try {
    const session = await Session.start({ ...desktop.env, ...env });
    try {
      const id = await findWindow(desktop.display);
      // The host answers the page's start-up calls in the order they came:
      // the dock, the window level, then the stylesheet. Once the stylesheet
      // is applied the dock has been handled, so a test that moves the window
      // does not race it.
      await waitFor('the page to load its stylesheet', () =>
        session.execute<boolean>(`return !!document.getElementById('lumivane-custom-css')`),
      );
      return { desktop, session, id };
    } catch (error) {
      await session.stop();
      throw error;
    }
  } catch (error) {
    await desktop.stop();
    throw error;
  }
}

/**
 * Starts a desktop and the program on it for the enclosing block (or for each
 * test) and stops both after it; after a failed test, afresh (see `useFresh`).
 */
export function useProgram(receive: (running: RunningProgram) => void, options: ProgramOptions = {}): void {
  useFresh(
    () => startProgram(options.env),
    async ({ desktop, session }) => {
      await session.stop();
      await desktop.stop();
    },
    receive,
    options,
  );
}

/**
 * Resolves once the host has handled every call that the page made before:
 * it answers the page's calls one at a time, in the order they came.
 */
export async function hostCaughtUp(session: Session): Promise<void> {
  const answer = await session.invoke('shell|app|name');
  if (!answer.ok) throw new Error(`the host did not answer: ${JSON.stringify(answer.value)}`);
}

/** Removes a folder that helper processes may still be writing into. */
export async function removeFolder(dir: string): Promise<void> {
  for (let attempt = 0; ; attempt++) {
    try {
      rmSync(dir, { recursive: true, force: true });
      return;
    } catch (error) {
      if (attempt >= 50) throw error;
      await sleep(200);
    }
  }
}
