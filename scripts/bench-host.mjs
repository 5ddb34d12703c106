// Host benchmark: the program and `chromium --app` showing the same built
// page, side by side: cold start to the HUD's first paint, resident memory
// of all processes after 10 s idle, CPU use over 30 s with the clock
// running; and the size of the embedded page. Prints figures; not a test.
//
// The program runs twice: as it is, and with the web view's compositing
// mode off.
//
//   node scripts/bench-host.mjs <program> <page dist> <generated page_assets.cpp>
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, statSync } from 'node:fs';
import { createServer } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join } from 'node:path';

const [program, dist, generated] = process.argv.slice(2);
const IDLE_MS = 10_000;
const CPU_MS = 30_000;
const TICK = Number(execFileSync('getconf', ['CLK_TCK']).toString().trim());

const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

// ---- processes

function children() {
  const map = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = readFileSync(`/proc/${name}/stat`, 'utf8');
      const ppid = Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]);
      if (!map.has(ppid)) map.set(ppid, []);
      map.get(ppid).push(Number(name));
    } catch {}
  }
  return map;
}

function tree(root) {
  const kids = children();
  const out = [];
  const walk = (pid) => {
    out.push(pid);
    for (const c of kids.get(pid) ?? []) walk(c);
  };
  walk(root);
  return out;
}

function memory(pids) {
  let rss = 0, pss = 0;
  for (const pid of pids) {
    try {
      const text = readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8');
      rss += Number(/^Rss:\s+(\d+)/m.exec(text)?.[1] ?? 0);
      pss += Number(/^Pss:\s+(\d+)/m.exec(text)?.[1] ?? 0);
    } catch {}
  }
  return { rss: rss / 1024, pss: pss / 1024, count: pids.length };
}

function cpuTicks(pids) {
  let ticks = 0;
  for (const pid of pids) {
    try {
      const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
      const f = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      ticks += Number(f[11]) + Number(f[12]); // utime, stime
    } catch {}
  }
  return ticks;
}

// ---- display

async function startDisplay() {
  let n = 500 + Math.floor(Math.random() * 300);
  while (existsSync(`/tmp/.X11-unix/X${n}`)) n++;
  const name = `:${n}`;
  const procs = [spawn('Xvfb', [name, '-screen', '0', '1920x1080x24', '-nolisten', 'tcp'], { stdio: 'ignore' })];
  while (!existsSync(`/tmp/.X11-unix/X${n}`)) await sleep(50);
  const env = { ...process.env, DISPLAY: name };
  delete env.WAYLAND_DISPLAY;
  procs.push(spawn('openbox', [], { env, stdio: 'ignore' }));
  procs.push(spawn('xcompmgr', [], { env, stdio: 'ignore' }));
  await sleep(1000);
  return { env, stop: () => procs.reverse().forEach((p) => p.kill()) };
}

const x = (env, tool, args) => execFileSync(tool, args, { env, stdio: ['ignore', 'pipe', 'ignore'] }).toString();

function findWindow(env, name) {
  try {
    return x(env, 'xdotool', ['search', '--onlyvisible', '--name', name]).trim().split('\n').filter(Boolean)[0];
  } catch {
    return undefined;
  }
}

function colours(env, id) {
  const info = x(env, 'xwininfo', ['-id', id]);
  const n = (l) => Number(new RegExp(`${l}:\\s+(-?\\d+)`).exec(info)[1]);
  const crop = `${n('Width')}x${n('Height')}+${n('Absolute upper-left X')}+${n('Absolute upper-left Y')}`;
  return Number(x(env, 'import', ['-window', 'root', '-crop', crop, '-format', '%k', 'info:']).trim());
}

// From launch until the window shows more than one colour: the page's
// text on its (transparent or plain) ground.
async function firstPaint(env, name, launch) {
  const t0 = performance.now();
  const child = launch();
  let id;
  for (;;) {
    if (performance.now() - t0 > 30_000) throw new Error(`no paint from ${name}`);
    id ??= findWindow(env, name);
    if (id) {
      try {
        if (colours(env, id) > 1) break;
      } catch {}
    }
    await sleep(10);
  }
  return { child, id, ms: performance.now() - t0 };
}

async function measure(label, env, name, launch) {
  const { child, id, ms } = await firstPaint(env, name, launch);
  await sleep(IDLE_MS);
  const mem = memory(tree(child.pid));
  // Start the clock with the page's own key and let it run.
  x(env, 'xdotool', ['windowactivate', '--sync', id]);
  x(env, 'xdotool', ['key', 'space']);
  await sleep(500);
  const before = cpuTicks(tree(child.pid));
  const t = performance.now();
  await sleep(CPU_MS);
  const cpu = ((cpuTicks(tree(child.pid)) - before) / TICK / ((performance.now() - t) / 1000)) * 100;
  const pids = tree(child.pid);
  for (const pid of pids.reverse()) {
    try {
      process.kill(pid, 'SIGTERM');
    } catch {}
  }
  await sleep(1000);
  return { label, ms, mem, cpu };
}

// ---- the built page over HTTP, for chromium

function serve(root) {
  const types = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css' };
  const server = createServer((req, res) => {
    const path = new URL(req.url, 'http://x').pathname;
    const file = join(root, path === '/' ? 'index.html' : path);
    if (!file.startsWith(root) || !existsSync(file) || statSync(file).isDirectory()) {
      res.writeHead(404).end();
      return;
    }
    res.writeHead(200, { 'content-type': types[extname(file)] ?? 'application/octet-stream' }).end(readFileSync(file));
  });
  return new Promise((r) => server.listen(0, '127.0.0.1', () => r(server)));
}

// ---- embedded sizes

function embeddedSizes() {
  const source = readFileSync(generated, 'utf8');
  let compressed = 0;
  for (const m of source.matchAll(/constexpr std::uint8_t asset_\d+\[\] = \{([^}]*)\}/g))
    compressed += m[1].split(',').filter((s) => s.trim()).length;
  let plain = 0;
  const walk = (d) => {
    for (const e of readdirSync(d, { withFileTypes: true }))
      e.isDirectory() ? walk(join(d, e.name)) : (plain += statSync(join(d, e.name)).size);
  };
  walk(dist);
  return { compressed, plain };
}

// ---- run

const display = await startDisplay();
const home = mkdtempSync(join(tmpdir(), 'lumivane-bench-'));
const homeEnv = { ...display.env, HOME: home, XDG_CONFIG_HOME: join(home, 'config'), XDG_DATA_HOME: join(home, 'data'), XDG_CACHE_HOME: join(home, 'cache') };
const server = await serve(dist);
const url = `http://127.0.0.1:${server.address().port}/`;
const results = [];
try {
  results.push(await measure('Lumivane (WebKitGTK)', homeEnv, '^Lumivane$', () =>
    spawn(program, [], { env: homeEnv, stdio: 'ignore' })));
  results.push(await measure('chromium --app', homeEnv, 'Lumivane', () =>
    spawn('chromium', [`--app=${url}`, `--user-data-dir=${join(home, 'chromium')}`, '--no-sandbox', '--no-first-run',
      '--disable-background-networking', '--disable-component-update', '--disable-sync', '--window-size=1180,300'],
      { env: homeEnv, stdio: 'ignore' })));
} finally {
  server.close();
  display.stop();
  rmSync(home, { recursive: true, force: true });
}

const pad = (s, n) => String(s).padEnd(n);
console.log(`\n${pad('', 24)}${results.map((r) => pad(r.label, 26)).join('')}`);
console.log(`${pad('cold start to paint', 24)}${results.map((r) => pad(`${r.ms.toFixed(0)} ms`, 26)).join('')}`);
console.log(`${pad('memory after 10 s (RSS)', 24)}${results.map((r) => pad(`${r.mem.rss.toFixed(1)} MiB`, 26)).join('')}`);
console.log(`${pad('memory after 10 s (PSS)', 24)}${results.map((r) => pad(`${r.mem.pss.toFixed(1)} MiB`, 26)).join('')}`);
console.log(`${pad('processes', 24)}${results.map((r) => pad(r.mem.count, 26)).join('')}`);
console.log(`${pad('CPU over 30 s, clock on', 24)}${results.map((r) => pad(`${r.cpu.toFixed(1)} % of a core`, 26)).join('')}`);
const sizes = embeddedSizes();
console.log(`\nembedded page: ${sizes.plain} bytes, ${sizes.compressed} bytes as brotli streams (${((sizes.compressed / sizes.plain) * 100).toFixed(1)} %)`);
console.log('(paint: first time the window shows more than one colour, polled about every 50 ms)');
