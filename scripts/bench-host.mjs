// Host benchmark: the program and `chromium --app` showing the same built
// page in the same window: the strip the program docks to at the top of an
// Xvfb screen with openbox and xcompmgr (1920x240 on 1920x1080 for most
// cases; the compact strip; GDK scale 2 on 3840x2160). Prints figures; not a
// test.
//
// Every case (side x case) runs in a fresh home. A preparation start with
// automation stores the case's agenda and settings, checks the window's size
// and locates the clock texts; the measured start has no automation attached
// and gives:
// - start to first paint, from the X server's damage reports on the new
//   window (scripts/bench/first-paint.c), not from polled screenshots;
// - memory 10 s after the start: USS (Private_Clean + Private_Dirty), its
//   dirty part, and PSS, summed over all the side's processes;
// - CPU in % of one core, per process and summed, with the clock stopped
//   (first case) and running, and the X server's and the compositor's
//   beside it. The clock is started with the Space key; two captures of the
//   clock texts 1.5 s apart must differ, or the run fails. The settings
//   panel case then opens the panel with Ctrl+, (its pixels must change).
// The sides alternate and each case runs three times; medians are printed.
//
// "still frames" is the program with a page that publishes the clock and
// renders on every frame but changes nothing: the floor of the HUD's
// per-frame work, beside every case. "floor" is the program's own window and
// web view showing a page that only runs an animation-frame loop and changes
// one text a second (scripts/bench/floor): the floor of any page that draws
// every frame, beside the first case. Each CPU figure is printed as a ratio
// to the floor and to chromium. "one render" is the program's own window and
// web view showing that floor page drawn by one component of the page's
// view library that renders on every frame (page/bench/one-render): what a
// render per frame costs by itself, beside the first case.
//
// LUMIVANE_BENCH_QUICK=1 runs two rounds with shorter windows (about
// half an hour); LUMIVANE_BENCH_ROUNDS=N sets the number of rounds;
// LUMIVANE_BENCH_CASES="compact strip,GDK scale 2" runs only the cases named.
//
//   node scripts/bench-host.mjs <program> <still-frames program> <floor program>
//        <one-render program> <page dist> <first-paint probe> <generated page_assets.cpp>
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { createRequire } from 'node:module';
import { constants, tmpdir } from 'node:os';
import { basename, dirname, extname, join, resolve } from 'node:path';

const [program, stillProgram, floorProgram, oneRenderProgram, dist, probe, generated] = process.argv.slice(2);
const ROOT = resolve(dirname(new URL(import.meta.url).pathname), '..');
const { chromium } = createRequire(join(ROOT, 'page/package.json'))('playwright-core');

// The screens: the strip's usual one, and one at twice the density (GDK_SCALE=2
// for the program, a device scale factor of 2 for the browser).
const SCREENS = {
  normal: { width: 1920, height: 1080, scale: 1 },
  double: { width: 3840, height: 2160, scale: 2 },
};
const QUICK = process.env.LUMIVANE_BENCH_QUICK === '1';
const REPEATS = Number(process.env.LUMIVANE_BENCH_ROUNDS) || (QUICK ? 2 : 3);
const MEMORY_AFTER_MS = QUICK ? 5_000 : 10_000;
const STOPPED_MS = QUICK ? 6_000 : 10_000;
const RUNNING_MS = QUICK ? 8_000 : 15_000;
// The running clock is measured once the engines' optimising compilers have
// settled: in the program they compile the per-frame code for about a
// minute after the clock starts, at 2-4 % of a core (JITWorker threads).
const SETTLE_MS = QUICK ? 20_000 : 30_000;
const CLOCK_CHECK_MS = 1_500;

const agendaOf = (count) => Array.from({ length: count }, (_, i) => `Item ${i + 1} ${(i % 9) + 1}m`).join('\n');
// The page's elements whose pixels tell its state: the current item's and
// the whole timeline's clock texts (the compact strip shows the first only), and the
// play button.
const CLOCK_TEXTS = ['.now strong', '.overall-time'];
const COMPACT_CLOCK_TEXTS = ['.compact-clock'];
// What shows that the still-frames build's clock started (its clock texts
// stand still): the play button, or the playhead's mark where the compact
// strip hides the command strip.
const PLAY_BUTTON = '.play-button';
const PLAYHEAD_MARK = '.playhead-mark';
const SETTINGS_PANEL = '.settings-overlay';
// Each case: the agenda (null: the default one) and settings stored before
// the measured start, its screen, the window the program docks to there (in
// device pixels, at the top left), the keys pressed once the clock runs, and
// its CPU target as a multiple of the floor. The still-frames variant runs
// beside every case, the floor beside the first.
const CASES = [
  { name: 'default agenda', text: null, items: 4, target: 1.25 },
  { name: '50 items', text: agendaOf(50), items: 50, target: 1.35 },
  { name: '500 items', text: agendaOf(500), items: 500, target: 1.35 },
  {
    name: 'compact strip',
    text: null,
    items: 4,
    settings: { compactMode: true },
    window: { width: 1920, height: 76 },
    clockTexts: COMPACT_CLOCK_TEXTS,
    startMark: PLAYHEAD_MARK,
    target: 1.3,
  },
  { name: 'GDK scale 2', text: null, items: 4, screen: 'double', window: { width: 3840, height: 480 }, target: 1.3 },
  { name: 'settings panel open', text: null, items: 4, keys: ['ctrl+comma'], panel: SETTINGS_PANEL },
].map((c) => ({ screen: 'normal', window: { width: 1920, height: 240 }, clockTexts: CLOCK_TEXTS, startMark: PLAY_BUTTON, ...c }));
// LUMIVANE_BENCH_CASES="name,name" runs only those cases.
const chosen = process.env.LUMIVANE_BENCH_CASES?.split(',').map((n) => n.trim());
const RUN_CASES = chosen ? CASES.filter((c) => chosen.includes(c.name)) : CASES;
if (RUN_CASES.length === 0) throw new Error(`no such case: ${chosen.join(', ')}; the cases: ${CASES.map((c) => c.name).join(', ')}`);
const FIRST_CASE = CASES[0];

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const now = () => Number(process.hrtime.bigint()) / 1e6; // CLOCK_MONOTONIC, as the probe's

async function waitFor(what, check, timeoutMs = 15_000, intervalMs = 100) {
  const end = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      const value = await check();
      if (value) return value;
    } catch (error) {
      last = error;
    }
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}${last ? `: ${last.message ?? last}` : ''}`);
    await sleep(intervalMs);
  }
}

// ---- processes

// Every process started here, so that all are stopped however the run ends.
const started = new Set();

function start(command, args, options = {}) {
  const child = spawn(command, args, { stdio: 'ignore', ...options });
  started.add(child);
  child.once('exit', () => started.delete(child));
  return child;
}

function readProc(pid, file) {
  try {
    return readFileSync(`/proc/${pid}/${file}`, 'utf8');
  } catch {
    return '';
  }
}

// Fields after the command name: [0] state, [1] ppid.
function statFields(pid) {
  const stat = readProc(pid, 'stat');
  return stat ? stat.slice(stat.lastIndexOf(')') + 2).split(' ') : undefined;
}

const alive = (pid) => {
  const f = statFields(pid);
  return f !== undefined && f[0] !== 'Z';
};

function allPids() {
  return readdirSync('/proc').filter((n) => /^\d+$/.test(n)).map(Number);
}

// A side's processes: the started one and its descendants, and the helpers
// that detach from it but name its home on their command line (the
// browser's crash handlers).
function processesOf(root, home) {
  const pids = allPids();
  const children = new Map();
  for (const pid of pids) {
    const ppid = Number(statFields(pid)?.[1]);
    if (!children.has(ppid)) children.set(ppid, []);
    children.get(ppid).push(pid);
  }
  const found = new Set();
  const walk = (pid) => {
    if (found.has(pid)) return;
    found.add(pid);
    for (const c of children.get(pid) ?? []) walk(c);
  };
  walk(root);
  for (const pid of pids) if (readProc(pid, 'cmdline').includes(home)) walk(pid);
  return [...found].filter(alive);
}

// What a process is, for the per-process figures: the program's by their
// executables, the browser's by their type. The browser's helpers rewrite
// their command line as one string, hence the split on spaces too.
function processLabel(pid) {
  const args = readProc(pid, 'cmdline').split(/[\0 ]/);
  const name = basename(args[0] || '?');
  const type = args.find((a) => a.startsWith('--type='))?.slice('--type='.length);
  if (name !== 'chromium') return name;
  if (!type) return 'browser';
  const service = args.find((a) => a.startsWith('--utility-sub-type='))?.split('.').at(-1);
  return service ? `${type} ${service}` : type;
}

// Time on CPU of all of a process's threads, in nanoseconds: the scheduler's
// own count, exact where the tick-based figures of stat come in 10 ms steps.
function cpuNs(pid) {
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {}
  let ns = 0;
  for (const task of tasks) ns += Number(readProc(pid, `task/${task}/schedstat`).split(' ')[0]) || 0;
  return ns;
}

const median = (values) => {
  const v = [...values].sort((a, b) => a - b);
  return v.length % 2 ? v[(v.length - 1) / 2] : (v[v.length / 2 - 1] + v[v.length / 2]) / 2;
};

// CPU in % of one core over a span of time, read every second: the side's
// processes by label and summed, and each of the display's processes (by
// name). The summed figure is the median of the one-second sums: on a
// shared host, a few seconds in which this machine is starved (every wake-up
// then takes longer) would otherwise make the figure. The per-process
// figures are over the whole span.
async function cpuOver(ms, processes, others) {
  const read = () => new Map([...processes(), ...Object.values(others)].map((pid) => [pid, cpuNs(pid)]));
  const first = read();
  const t0 = now();
  let last = first;
  let lastAt = t0;
  const sums = [];
  while (lastAt - t0 < ms - 1) {
    await sleep(Math.min(1000, ms - (lastAt - t0)));
    const next = read();
    const at = now();
    let sum = 0;
    for (const pid of processes()) sum += (((next.get(pid) ?? 0) - (last.get(pid) ?? 0)) / 1e6 / (at - lastAt)) * 100;
    sums.push(sum);
    last = next;
    lastAt = at;
  }
  const seconds = (lastAt - t0) / 1000;
  const percent = (pid) => (((last.get(pid) ?? 0) - (first.get(pid) ?? 0)) / 1e9 / seconds) * 100;
  const byLabel = {};
  for (const pid of processes()) byLabel[processLabel(pid)] = (byLabel[processLabel(pid)] ?? 0) + percent(pid);
  return { total: median(sums), byLabel, ...Object.fromEntries(Object.entries(others).map(([k, pid]) => [k, percent(pid)])) };
}

// Memory in MiB. USS counts as private the clean code pages that no other
// process maps at that moment, so it moves with whatever else runs on the
// machine (other browsers, other web views); its dirty part does not.
function memoryOf(pids) {
  let clean = 0;
  let dirty = 0;
  let pss = 0;
  for (const pid of pids) {
    const text = readProc(pid, 'smaps_rollup');
    const kib = (field) => Number(new RegExp(`^${field}:\\s+(\\d+)`, 'm').exec(text)?.[1] ?? 0);
    clean += kib('Private_Clean');
    dirty += kib('Private_Dirty');
    pss += kib('Pss');
  }
  return { uss: (clean + dirty) / 1024, dirty: dirty / 1024, pss: pss / 1024 };
}

// SIGTERM, then SIGKILL for what is left after 5 s.
async function stopAll(pids) {
  for (const pid of pids) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {}
  }
  try {
    await waitFor('the processes to end', () => pids.every((pid) => !alive(pid)), 5_000, 50);
  } catch {
    for (const pid of pids.filter(alive)) {
      try {
        process.kill(pid, 'SIGKILL');
      } catch {}
    }
    await waitFor('the processes to be killed', () => pids.every((pid) => !alive(pid)), 5_000, 50);
  }
}

// ---- display

const x = (env, tool, args, options = {}) =>
  execFileSync(tool, args, { env, stdio: ['ignore', 'pipe', 'ignore'], maxBuffer: 64 << 20, ...options });

async function startDisplay(screen) {
  let n = 500 + Math.floor(Math.random() * 400);
  while (existsSync(`/tmp/.X11-unix/X${n}`) || existsSync(`/tmp/.X${n}-lock`)) n++;
  const env = { ...process.env, DISPLAY: `:${n}` };
  delete env.WAYLAND_DISPLAY;
  const server = start('Xvfb', [env.DISPLAY, '-screen', '0', `${screen.width}x${screen.height}x24`, '-nolisten', 'tcp']);
  await waitFor('the virtual display', () => existsSync(`/tmp/.X11-unix/X${n}`), 10_000);
  const windowManager = start('openbox', ['--config-file', join(ROOT, 'scripts/bench/openbox.xml')], { env });
  await waitFor('the window manager', () => /window id/.test(x(env, 'xprop', ['-root', '_NET_SUPPORTING_WM_CHECK'])));
  const compositor = start('xcompmgr', [], { env });
  // xcompmgr names the window that holds its compositing-manager selection.
  await waitFor('the compositor', () => x(env, 'xdotool', ['search', '--name', '^xcompmgr$']).length > 0);
  // The pointer stays away from the windows.
  x(env, 'xdotool', ['mousemove', '960', '900']);
  return { env, screen, pids: { 'X server': server.pid, compositor: compositor.pid }, windowManager };
}

function geometry(env, id) {
  const info = x(env, 'xwininfo', ['-id', id]).toString();
  const n = (label) => Number(new RegExp(`${label}:\\s+(-?\\d+)`).exec(info)?.[1]);
  return { x: n('Absolute upper-left X'), y: n('Absolute upper-left Y'), width: n('Width'), height: n('Height') };
}

const atTop = (g, window) => g.x === 0 && g.y === 0 && g.width === window.width && g.height === window.height;
const showGeometry = (g) => `${g.width}x${g.height}+${g.x}+${g.y}`;

// The window's own pixels inside each rectangle (window coordinates).
function capture(env, id, rects) {
  return rects.map((r) => x(env, 'import', ['-window', id, '-crop', `${r.width}x${r.height}+${r.x}+${r.y}`, '+repage', '-depth', '8', 'rgba:-']));
}

const samePixels = (a, b) => a.length === b.length && a.every((buffer, i) => buffer.equals(b[i]));

// The pixels once two captures 200 ms apart agree.
async function steadyCapture(env, id, rects) {
  let last = capture(env, id, rects);
  return waitFor('steady pixels', async () => {
    await sleep(200);
    const next = capture(env, id, rects);
    const steady = samePixels(last, next);
    last = next;
    return steady && next;
  });
}

// What a prepared page shows in its clock texts, found by its title.
async function clockPixels(env, layout, selectors) {
  const id = await waitFor('the window "Lumivane"', () =>
    x(env, 'xdotool', ['search', '--onlyvisible', '--name', '^Lumivane$']).toString().trim().split('\n')[0],
  );
  return steadyCapture(env, id, selectors.map((s) => layout.rects[s]));
}

// ---- first paint

// Starts the side with the probe watching: resolves with the first paint's
// time after the start, its window and that window's size then.
async function startWatched(env, launch) {
  const watcher = start(probe, [], { env, stdio: ['pipe', 'pipe', 'inherit'] });
  let out = '';
  watcher.stdout.on('data', (chunk) => (out += chunk));
  await waitFor('the first-paint probe', () => out.startsWith('ready\n'), 5_000, 5);
  const t0 = now();
  const child = launch();
  watcher.stdin.end(`${child.pid}\n`);
  const painted = await waitFor('the first paint', () => {
    if (child.exitCode !== null) throw new Error(`the process ended with status ${child.exitCode}`);
    return /^paint (\S+) (\S+) (\d+x\d+)$/m.exec(out);
  }, 30_000, 5).finally(() => watcher.kill());
  return { child, t0, paintMs: Number(painted[1]) - t0, window: String(parseInt(painted[2], 16)), paintSize: painted[3] };
}

// ---- the page over HTTP, for chromium

function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.svg': 'image/svg+xml' };
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = resolve(root, `.${path === '/' ? '/index.html' : path}`);
    if (!file.startsWith(`${root}/`) || !existsSync(file) || statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

// ---- homes

// The homes in use, removed however the run ends.
const homes = new Set();

function freshHome(display) {
  const dir = mkdtempSync(join(tmpdir(), 'lumivane-bench-'));
  homes.add(dir);
  const env = {
    ...display.env,
    HOME: join(dir, 'home'),
    XDG_CONFIG_HOME: join(dir, 'config'),
    XDG_DATA_HOME: join(dir, 'data'),
    XDG_CACHE_HOME: join(dir, 'cache'),
    XDG_RUNTIME_DIR: join(dir, 'runtime'),
  };
  if (display.screen.scale !== 1) env.GDK_SCALE = String(display.screen.scale);
  for (const key of ['HOME', 'XDG_CONFIG_HOME', 'XDG_DATA_HOME', 'XDG_CACHE_HOME', 'XDG_RUNTIME_DIR'])
    mkdirSync(env[key], { recursive: true, mode: 0o700 });
  const remove = () => {
    rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
    homes.delete(dir);
  };
  return { dir, env, remove };
}

// In the page: the window's inner size (CSS pixels) and the rectangles of the
// given elements, in device pixels with a pixel of margin.
function pageLayout(selectors) {
  const k = devicePixelRatio;
  const box = (selector) => {
    const r = document.querySelector(selector)?.getBoundingClientRect();
    if (!r) return null;
    const x = Math.max(0, Math.floor(r.left * k) - 1);
    const y = Math.max(0, Math.floor(r.top * k) - 1);
    return { x, y, width: Math.ceil(r.right * k) + 1 - x, height: Math.ceil(r.bottom * k) + 1 - y };
  };
  return {
    width: innerWidth,
    height: innerHeight,
    segments: document.querySelectorAll('.timeline-segment').length,
    rects: Object.fromEntries(selectors.map((s) => [s, box(s)])),
  };
}
const layoutScript = `return (${pageLayout})(arguments[0]);`;

// ---- the sides

// What a prepared page must show: the case's window in CSS pixels and its
// agenda's segments.
const showsCase = (layout, benchCase, scale) =>
  layout.width === benchCase.window.width / scale &&
  layout.height === benchCase.window.height / scale &&
  layout.segments === benchCase.items;

// The page's layout once it shows the case; the error says what it showed last.
async function caseShown(layout, benchCase, scale) {
  let last;
  return waitFor("the page with the case's agenda and window", async () => {
    last = await layout();
    return showsCase(last, benchCase, scale) && last;
  }).catch((error) => {
    throw new Error(`${error.message} (the page last showed ${last?.segments} segments in ${last?.width}x${last?.height})`);
  });
}

// The case's agenda and settings, stored in the page's local storage, and the
// page loaded again with them (run in the page).
function storeCase(text, settings, settingsKey) {
  if (text !== null) localStorage.setItem('lumivane.agenda', text);
  if (settings !== null) {
    const stored = JSON.parse(localStorage.getItem(settingsKey) ?? '{}');
    localStorage.setItem(settingsKey, JSON.stringify({ ...stored, ...settings }));
  }
  location.reload();
}
const SETTINGS_KEY = 'lumivane.settings';

// The program, prepared through WebKitWebDriver (which starts it with the
// automation switch); its local storage is checked on disk before the
// session ends, since the web view writes it in the background.
function programSide(label, binary, { stillFrames = false } = {}) {
  return {
    label,
    stillFrames,
    async prepare(home, benchCase, scale) {
      const port = 20_000 + Math.floor(Math.random() * 20_000);
      const driver = start('WebKitWebDriver', [`--port=${port}`, '--host=127.0.0.1'], { env: home.env });
      const base = `http://127.0.0.1:${port}`;
      try {
        await waitFor('WebKitWebDriver', async () => (await fetch(`${base}/status`)).ok, 10_000);
        const session = await (
          await fetch(`${base}/session`, {
            method: 'POST',
            body: JSON.stringify({
              capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
            }),
          })
        ).json();
        if (!session.value.sessionId) throw new Error(`no WebDriver session: ${JSON.stringify(session.value)}`);
        const url = `${base}/session/${session.value.sessionId}`;
        const run = async (script, ...args) => {
          const body = await (await fetch(`${url}/execute/sync`, { method: 'POST', body: JSON.stringify({ script, args }) })).json();
          if (body.value?.error) throw new Error(`${body.value.error}: ${body.value.message}`);
          return body.value;
        };
        const layout = () => run(layoutScript, [...benchCase.clockTexts, benchCase.startMark]);
        await waitFor('the page at the screen\'s width', async () => {
          const l = await layout();
          return l.width === benchCase.window.width / scale && l.segments > 0;
        });
        if (benchCase.text !== null || benchCase.settings) {
          await run(`(${storeCase})(...arguments)`, benchCase.text, benchCase.settings ?? null, SETTINGS_KEY);
          if (benchCase.text !== null)
            await waitFor('the stored agenda on disk', () => storedValue(home, 'lumivane.agenda') === benchCase.text, 10_000);
          if (benchCase.settings)
            await waitFor('the stored settings on disk', () => {
              const stored = JSON.parse(storedValue(home, SETTINGS_KEY) ?? '{}');
              return Object.entries(benchCase.settings).every(([k, v]) => stored[k] === v);
            }, 10_000);
        }
        const shown = await caseShown(layout, benchCase, scale);
        const pixels = await clockPixels(home.env, shown, benchCase.clockTexts);
        // Where the opened panel lies, to check that the key opened it in
        // the measured start.
        let panel;
        if (benchCase.panel) {
          await run("dispatchEvent(new KeyboardEvent('keydown', { key: ',', code: 'Comma', ctrlKey: true, bubbles: true }))");
          panel = await waitFor('the panel', async () => (await run(layoutScript, [benchCase.panel])).rects[benchCase.panel]);
          await run("dispatchEvent(new KeyboardEvent('keydown', { key: 'Escape', code: 'Escape', bubbles: true }))");
          await waitFor('the panel to close', async () => !(await run(layoutScript, [benchCase.panel])).rects[benchCase.panel]);
        }
        // Closed as the user closes it, so that the window state is saved and
        // the measured start comes up docked, as every start after the first.
        await run("setTimeout(() => window.__lumivaneIpc.invoke('shell|window|close', { label: 'main' }), 50); return true;");
        const state = join(home.env.XDG_CONFIG_HOME, 'app.lumivane.desktop/.window-state.json');
        await waitFor('the saved window state', () => existsSync(state), 10_000);
        await fetch(url, { method: 'DELETE' }).catch(() => {});
        return { ...shown, clockPixels: pixels, panel };
      } finally {
        await stopAll(processesOf(driver.pid, home.dir));
      }
    },
    launch(home) {
      return start(binary, [], { env: home.env });
    },
  };
}

// The window put at the strip's place and size, as the program docks it.
function placeAtTop(env, id, window) {
  if (atTop(geometry(env, id), window)) return;
  x(env, 'xdotool', ['windowsize', '--sync', id, String(window.width), String(window.height)]);
  x(env, 'xdotool', ['windowmove', '--sync', id, '0', '0']);
}

// The program built with the floor page or the one-render page: nothing to
// prepare; its window is put at the strip's place and size as the browser's
// is, and the page's text (at the top left) must change within the clock
// check's time.
const FLOOR_TEXT = { x: 0, y: 0, width: 200, height: 60 };
function floorSide(label, binary) {
  return {
    label,
    floor: true,
    launch(home) {
      return start(binary, [], { env: home.env });
    },
    place: placeAtTop,
  };
}

async function measureFloor(display, side) {
  const home = freshHome(display);
  const env = home.env;
  let child;
  try {
    const started = await startWatched(env, () => side.launch(home));
    child = started.child;
    const processes = () => processesOf(child.pid, home.dir);
    const id = started.window;
    await waitFor('the window at the top', () => {
      side.place(env, id, FIRST_CASE.window);
      return atTop(geometry(env, id), FIRST_CASE.window);
    }, 10_000, 500);
    await sleep(Math.max(0, started.t0 + MEMORY_AFTER_MS - now()));
    const memory = memoryOf(processes());
    const first = capture(env, id, [FLOOR_TEXT]);
    await sleep(CLOCK_CHECK_MS);
    if (samePixels(first, capture(env, id, [FLOOR_TEXT]))) throw new Error(`${side.label}: its text did not change`);
    await sleep(SETTLE_MS);
    const running = await cpuOver(RUNNING_MS, processes, display.pids);
    return { paintMs: started.paintMs, paintSize: started.paintSize, memory, running };
  } finally {
    if (child) await stopAll(processesOf(child.pid, home.dir));
    home.remove();
  }
}

// A value the program's web view keeps on disk (SQLite, text as UTF-16).
function storedValue(home, key) {
  const folder = join(home.env.XDG_DATA_HOME, 'app.lumivane.desktop/localstorage');
  const file = existsSync(folder) && readdirSync(folder).find((f) => f.endsWith('.localstorage'));
  if (!file) return undefined;
  const hex = execFileSync('sqlite3', ['-readonly', join(folder, file), `SELECT hex(value) FROM ItemTable WHERE key = '${key}'`])
    .toString()
    .trim();
  return hex ? Buffer.from(hex, 'hex').toString('utf16le') : undefined;
}

// chromium, prepared over the DevTools protocol; closing it through the
// protocol writes its local storage.
function chromiumSide(url) {
  const args = (home, benchCase, scale) => [
    `--app=${url}`,
    `--user-data-dir=${join(home.dir, 'chromium')}`,
    '--no-sandbox',
    // Keeps the warning bar about --no-sandbox out of the page's area.
    '--test-type',
    '--no-first-run',
    '--disable-background-networking',
    '--disable-component-update',
    '--disable-sync',
    '--disable-gpu',
    `--force-device-scale-factor=${scale}`,
    `--window-size=${benchCase.window.width / scale},${benchCase.window.height / scale}`,
    '--window-position=0,0',
  ];
  return {
    label: 'chromium',
    async prepare(home, benchCase, scale) {
      const child = start('/usr/bin/chromium', [...args(home, benchCase, scale), '--remote-debugging-port=0'], { env: home.env });
      try {
        const portFile = join(home.dir, 'chromium/DevToolsActivePort');
        await waitFor('the DevTools port', () => existsSync(portFile) && readFileSync(portFile, 'utf8').includes('\n'));
        const browser = await chromium.connectOverCDP(`http://127.0.0.1:${readFileSync(portFile, 'utf8').split('\n')[0]}`);
        const page = await waitFor('the page', () => browser.contexts()[0]?.pages()[0]);
        const id = await waitFor('the browser window', () =>
          x(home.env, 'xdotool', ['search', '--onlyvisible', '--name', '^Lumivane$']).toString().trim().split('\n')[0],
        );
        placeAtTop(home.env, id, benchCase.window);
        const layout = () => page.evaluate(pageLayout, [...benchCase.clockTexts, benchCase.startMark]);
        await waitFor('the page', async () => (await layout()).segments > 0);
        if (benchCase.text !== null || benchCase.settings) {
          await page.evaluate(({ text, settings, key }) => {
            if (text !== null) localStorage.setItem('lumivane.agenda', text);
            if (settings !== null) localStorage.setItem(key, JSON.stringify({ ...JSON.parse(localStorage.getItem(key) ?? '{}'), ...settings }));
          }, { text: benchCase.text, settings: benchCase.settings ?? null, key: SETTINGS_KEY });
          await page.reload();
        }
        const shown = await caseShown(layout, benchCase, scale);
        const pixels = await clockPixels(home.env, shown, benchCase.clockTexts);
        let panel;
        if (benchCase.panel) {
          await page.keyboard.press('Control+Comma');
          panel = await waitFor('the panel', async () => (await page.evaluate(pageLayout, [benchCase.panel])).rects[benchCase.panel]);
          await page.keyboard.press('Escape');
          await waitFor('the panel to close', async () => !(await page.evaluate(pageLayout, [benchCase.panel])).rects[benchCase.panel]);
        }
        await (await browser.newBrowserCDPSession()).send('Browser.close').catch(() => {});
        await waitFor('chromium to close', () => child.exitCode !== null, 10_000);
        return { ...shown, clockPixels: pixels, panel };
      } finally {
        await stopAll(processesOf(child.pid, home.dir));
      }
    },
    launch(home, benchCase, scale) {
      return start('/usr/bin/chromium', args(home, benchCase, scale), { env: home.env });
    },
    // The window is asked for at its place and size; should it be elsewhere,
    // it is put there.
    place: placeAtTop,
  };
}

// ---- one case

async function measure(display, side, benchCase) {
  const home = freshHome(display);
  const env = home.env;
  const { scale } = display.screen;
  const window = benchCase.window;
  let child;
  try {
    const prepared = await side.prepare(home, benchCase, scale);
    const clockRects = benchCase.clockTexts.map((s) => prepared.rects[s]);
    const startRect = [prepared.rects[benchCase.startMark]];
    const started = await startWatched(env, () => side.launch(home, benchCase, scale));
    child = started.child;
    const processes = () => processesOf(child.pid, home.dir);

    // The program docks itself; either way the window must end up as the
    // strip at the top.
    const id = started.window;
    side.place?.(env, id, window);
    try {
      await waitFor('the window at the top', () => atTop(geometry(env, id), window), 10_000);
    } catch {
      throw new Error(`${side.label}: the window is at ${showGeometry(geometry(env, id))}, not ${window.width}x${window.height}+0+0`);
    }

    await sleep(Math.max(0, started.t0 + MEMORY_AFTER_MS - now()));
    const memory = memoryOf(processes());
    const stopped = benchCase === FIRST_CASE ? await cpuOver(STOPPED_MS, processes, display.pids) : undefined;

    // The prepared agenda, clock stopped: the clock texts look as they did
    // in the preparation.
    const before = capture(env, id, clockRects);
    if (!samePixels(before, prepared.clockPixels))
      throw new Error(`${side.label}, ${benchCase.name}: the page does not show what was prepared (its clock texts differ)`);
    const startBefore = side.stillFrames && capture(env, id, startRect);
    x(env, 'xdotool', ['windowactivate', '--sync', id]);
    x(env, 'xdotool', ['key', 'space']);
    await sleep(300);
    const first = capture(env, id, clockRects);
    await sleep(CLOCK_CHECK_MS);
    const second = capture(env, id, clockRects);
    if (side.stillFrames) {
      if (samePixels(startBefore, capture(env, id, startRect)))
        throw new Error(`${side.label}, ${benchCase.name}: ${benchCase.startMark} did not change after Space`);
      if (!samePixels(first, second)) throw new Error(`${side.label}: the clock texts changed in the still-frames build`);
    } else if (samePixels(first, second) || samePixels(before, second)) {
      throw new Error(`${side.label}, ${benchCase.name}: the clock did not start (its texts did not change in ${CLOCK_CHECK_MS} ms after Space)`);
    }
    if (benchCase.keys) {
      const panelBefore = capture(env, id, [prepared.panel]);
      for (const key of benchCase.keys) x(env, 'xdotool', ['key', key]);
      await waitFor(`${side.label}: the panel to open after ${benchCase.keys.join(', ')}`, () => !samePixels(panelBefore, capture(env, id, [prepared.panel])), 5_000);
    }
    await sleep(SETTLE_MS);
    const running = await cpuOver(RUNNING_MS, processes, display.pids);
    return { paintMs: started.paintMs, paintSize: started.paintSize, memory, stopped, running };
  } finally {
    if (child) await stopAll(processesOf(child.pid, home.dir));
    home.remove();
  }
}

// ---- the run: sides alternate, every case three times

// One display per screen that the chosen cases use, for the whole run.
const displays = {};
for (const name of new Set(RUN_CASES.map((c) => c.screen))) displays[name] = await startDisplay(SCREENS[name]);
const server = await serve(resolve(dist));
const sides = {
  program: programSide('program', program),
  still: programSide('still frames', stillProgram, { stillFrames: true }),
  floor: floorSide('floor', floorProgram),
  oneRender: floorSide('one render', oneRenderProgram),
  chromium: chromiumSide(`http://127.0.0.1:${server.address().port}/`),
};
// The columns of the report; the one-render side runs beside the first case
// and stands in the targets and the per-process figures.
const SIDES = [sides.program, sides.still, sides.floor, sides.chromium];
const FIRST_CASE_SIDES = [sides.program, sides.still, sides.floor, sides.oneRender, sides.chromium];

async function stopEverything() {
  server.close();
  const children = [...started].reverse();
  for (const child of children) child.kill();
  await Promise.all(children.map((child) => new Promise((r) => (child.exitCode !== null ? r() : child.once('exit', r)))));
  for (const dir of homes) rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 200 });
}
for (const signal of ['SIGINT', 'SIGTERM', 'SIGHUP']) {
  process.once(signal, () => {
    process.stderr.write(`stopped by ${signal}\n`);
    stopEverything().then(() => process.exit(128 + constants.signals[signal]));
  });
}

const results = new Map(); // "side|case" -> [result per run]
try {
  for (let run = 0; run < REPEATS; run++) {
    for (const benchCase of RUN_CASES) {
      const order = benchCase === FIRST_CASE ? FIRST_CASE_SIDES : [sides.program, sides.still, sides.chromium];
      const display = displays[benchCase.screen];
      for (const side of run % 2 === 0 ? order : [...order].reverse()) {
        process.stderr.write(`run ${run + 1}/${REPEATS}: ${side.label}, ${benchCase.name}\n`);
        const result = side.floor ? await measureFloor(display, side) : await measure(display, side, benchCase);
        const key = `${side.label}|${benchCase.name}`;
        results.set(key, [...(results.get(key) ?? []), result]);
      }
    }
  }
} finally {
  await stopEverything();
}

// ---- report

// The floor runs once per round, beside the first case; its figures stand
// beside every case's.
const runsOf = (side, benchCase) => results.get(`${side.label}|${side.floor ? FIRST_CASE.name : benchCase.name}`);
const figure = (side, benchCase, pick) => {
  const values = runsOf(side, benchCase)?.map(pick).filter((v) => v !== undefined);
  return values?.length ? { median: median(values), min: Math.min(...values), max: Math.max(...values) } : undefined;
};

const COLUMN = 24;
const pad = (s, n = COLUMN) => String(s).padEnd(n);
const cell = (f, unit, digits) =>
  f ? `${f.median.toFixed(digits)}${unit} (${f.min.toFixed(digits)}-${f.max.toFixed(digits)})` : '';
const ratioOf = (a, b) => (a && b && b.median > 0 ? (a.median / b.median).toFixed(2) : '');
// A row: each side's median and range, then the program's ratio to chromium
// and, for the CPU with the clock running, to the floor (the still-frames
// variant's to the floor beside it).
function row(name, benchCase, pick, unit, digits, { ratio = true, floor = false } = {}) {
  const [p, s, f, c] = SIDES.map((side) => figure(side, benchCase, pick));
  const ratios = ratio ? [pad(ratioOf(p, c), 12), floor ? pad(ratioOf(p, f), 10) + ratioOf(s, f) : ''] : [];
  console.log(`  ${pad(name, 28)}${[p, s, f, c].map((v) => pad(cell(v, unit, digits))).join('')}${ratios.join('')}`);
}

const webkit = execFileSync('pkg-config', ['--modversion', 'webkit2gtk-4.1']).toString().trim();
const chromiumVersion = x(process.env, '/usr/bin/chromium', ['--version']).toString().trim();
console.log(`\nHost benchmark: ${REPEATS} alternating runs of each case${QUICK ? ' (quick mode)' : ''}; median (lowest-highest).`);
console.log(`program: ${program} (WebKitGTK ${webkit}); still frames: the same program on a page that renders every frame`);
console.log('but changes nothing, beside every case; floor: the same program on a page that only runs an animation-frame loop');
console.log(`and changes one text a second, beside the ${FIRST_CASE.name}; one render: that page drawn by one component of the page's`);
console.log(`view library that renders on every frame, beside the ${FIRST_CASE.name}; chromium: ${chromiumVersion}, --app on the same page over HTTP.`);
console.log('Windows: the client area the program docks to, at the top left of an Xvfb screen with openbox and xcompmgr:');
for (const c of RUN_CASES) {
  const screen = SCREENS[c.screen];
  console.log(`  ${pad(c.name, 22)}${c.window.width}x${c.window.height} on ${screen.width}x${screen.height}, scale ${screen.scale}`);
}
console.log('Each case: a fresh home, a start with automation that stores its agenda and settings, then the measured start without it;');
console.log('the settings panel case opens the panel with Ctrl+, once the clock runs.');
console.log(
  `CPU: % of one core over ${STOPPED_MS / 1000} s (stopped) and ${RUNNING_MS / 1000} s (running, from ${SETTLE_MS / 1000} s after the start of the clock), all processes of a side summed:`,
);
console.log(
  'the median of the one-second sums (the per-process figures below are over the whole span, so they need not add up to it).',
);
console.log(`Memory: ${MEMORY_AFTER_MS / 1000} s after the start.`);
console.log(`\n  ${pad('', 28)}${SIDES.map((s) => pad(s.label)).join('')}${pad('p/chromium', 12)}${pad('p/floor', 10)}still/floor`);
for (const benchCase of RUN_CASES) {
  console.log(benchCase.name);
  row('start to first paint', benchCase, (r) => r.paintMs, ' ms', 0);
  row('memory, USS', benchCase, (r) => r.memory.uss, ' MiB', 1);
  row('  of which Private_Dirty', benchCase, (r) => r.memory.dirty, ' MiB', 1);
  row('memory, PSS', benchCase, (r) => r.memory.pss, ' MiB', 1);
  if (benchCase === FIRST_CASE) {
    row('CPU, clock stopped', benchCase, (r) => r.stopped?.total, ' %', 1);
    row('  X server', benchCase, (r) => r.stopped?.['X server'], ' %', 1, { ratio: false });
    row('  compositor', benchCase, (r) => r.stopped?.compositor, ' %', 1, { ratio: false });
  }
  row('CPU, clock running', benchCase, (r) => r.running.total, ' %', 1, { floor: true });
  row('  X server', benchCase, (r) => r.running['X server'], ' %', 1, { ratio: false });
  row('  compositor', benchCase, (r) => r.running.compositor, ' %', 1, { ratio: false });
}

console.log('\nCPU per process (median, % of one core):');
for (const benchCase of RUN_CASES) {
  for (const phase of benchCase === FIRST_CASE ? ['stopped', 'running'] : ['running']) {
    console.log(`  ${benchCase.name}, clock ${phase}`);
    for (const side of FIRST_CASE_SIDES) {
      const runs = runsOf(side, benchCase);
      if (!runs || (phase === 'stopped' && !runs.some((r) => r.stopped))) continue;
      if (side.floor && benchCase !== FIRST_CASE) continue;
      const labels = [...new Set(runs.flatMap((r) => Object.keys(r[phase].byLabel)))].sort();
      const parts = labels.map((l) => `${l} ${median(runs.map((r) => r[phase].byLabel[l] ?? 0)).toFixed(1)}`);
      console.log(`    ${pad(side.label, 14)}${parts.join(' · ')}`);
    }
  }
}

console.log('\nFirst paint: the first X damage after which the new window holds more than one colour; window size then:');
for (const side of FIRST_CASE_SIDES) {
  const sizes = RUN_CASES.flatMap((c) => results.get(`${side.label}|${c.name}`) ?? []).map((r) => r.paintSize);
  const counts = [...new Set(sizes)].map((s) => `${s} (${sizes.filter((t) => t === s).length} of ${sizes.length})`);
  if (counts.length) console.log(`  ${pad(side.label, 14)}${counts.join(', ')}`);
}

const cpu = (side, benchCase, phase = 'running') => figure(side, benchCase, (r) => r[phase]?.total)?.median;
const floorCpu = cpu(sides.floor, FIRST_CASE);
const verdict = (met) => (met ? 'met' : 'NOT met');
const pc = (v) => (v === undefined ? 'not measured' : `${v.toFixed(1)} %`);
const x100 = (v) => (Number.isFinite(v) ? `${v.toFixed(2)} x` : '-');
console.log(`\nTargets (clock running unless said; all of a side's processes summed; floor ${pc(floorCpu)}):`);
for (const benchCase of RUN_CASES) {
  const p = cpu(sides.program, benchCase);
  const c = cpu(sides.chromium, benchCase);
  const toFloor =
    benchCase.target === undefined || floorCpu === undefined
      ? ''
      : `${x100(p / floorCpu)} the floor (at most ${benchCase.target} x: ${verdict(p / floorCpu <= benchCase.target)}), `;
  console.log(`  ${pad(benchCase.name, 22)}program ${pc(p)}: ${toFloor}${x100(p / c)} chromium (at most 0.6 x: ${verdict(p / c <= 0.6)})`);
  // What the HUD costs with the per-frame render and nothing changing: a
  // target this misses cannot be met while the page renders every frame.
  const still = cpu(sides.still, benchCase);
  const stillToFloor = floorCpu === undefined ? '' : `${x100(still / floorCpu)} the floor, `;
  console.log(`  ${pad('', 22)}still frames ${pc(still)}: ${stillToFloor}${x100(still / c)} chromium`);
}
if (RUN_CASES.includes(FIRST_CASE)) {
  // What one render per frame costs by itself, on the floor's page.
  const one = cpu(sides.oneRender, FIRST_CASE);
  console.log(`  ${pad('one render', 22)}${pc(one)}: ${x100(one / floorCpu)} the floor, beside the ${FIRST_CASE.name}`);
  const stoppedCpu = cpu(sides.program, FIRST_CASE, 'stopped');
  console.log(`  clock stopped at most 0.5 %: program ${pc(stoppedCpu)}: ${verdict(stoppedCpu <= 0.5)}`);
}

// The size of the page the program embeds.
const source = readFileSync(generated, 'utf8');
let compressed = 0;
for (const m of source.matchAll(/constexpr std::uint8_t asset_\d+\[\] = \{([^}]*)\}/g)) compressed += m[1].split(',').filter((s) => s.trim()).length;
let plain = 0;
const walk = (d) => {
  for (const e of readdirSync(d, { withFileTypes: true })) e.isDirectory() ? walk(join(d, e.name)) : (plain += statSync(join(d, e.name)).size);
};
walk(dist);
console.log(`\nembedded page: ${plain} bytes, ${compressed} bytes as brotli streams (${((compressed / plain) * 100).toFixed(1)} %)`);
