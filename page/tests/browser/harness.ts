// Harness for browser tests of the built page (page/dist): a small static
// server on a free localhost port that records every request path, and a
// headless Chromium with a fresh profile per session, so each session starts
// with empty local storage.
import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { tmpdir } from 'node:os';
import { extname, join, normalize, resolve, sep } from 'node:path';
import { chromium, type BrowserContext, type Page } from 'playwright-core';
import { afterAll, beforeAll } from 'vitest';

export const ROOT = resolve(import.meta.dirname, '../../..');
export const PAGE_DIST = join(ROOT, 'page/dist');
export const SCREENSHOT_DIR = join(ROOT, 'build/screenshots');
export const CHROMIUM = process.env.LUMIVANE_CHROMIUM ?? '/usr/bin/chromium';

/** The window size that the host creates the main window with. */
export const DEFAULT_VIEWPORT = { width: 1180, height: 300 };

const contentTypes: Record<string, string> = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.svg': 'image/svg+xml',
  '.json': 'application/json',
};

export interface PageServer {
  readonly url: string;
  /** Paths requested so far, in order (query strings removed). */
  readonly requests: string[];
  close(): Promise<void>;
}

/** Serves page/dist; unknown paths get the document, like the host does. */
export async function servePage(dir = PAGE_DIST): Promise<PageServer> {
  statSync(join(dir, 'index.html')); // fail early when the page is not built
  const requests: string[] = [];
  const root = resolve(dir);
  const server: Server = createServer((req, res) => {
    const path = decodeURIComponent((req.url ?? '/').split('?')[0] ?? '/');
    requests.push(path);
    let file = normalize(join(root, path === '/' ? 'index.html' : path));
    if (!file.startsWith(root + sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (!statSync(file).isFile()) file = join(root, 'index.html');
    } catch {
      file = join(root, 'index.html');
    }
    res.writeHead(200, {
      'content-type': contentTypes[extname(file)] ?? 'application/octet-stream',
      'cache-control': 'no-store',
    });
    res.end(readFileSync(file));
  });
  await new Promise<void>((done, fail) => {
    server.once('error', fail);
    server.listen(0, '127.0.0.1', () => done());
  });
  const address = server.address();
  const port = typeof address === 'object' && address ? address.port : 0;
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () =>
      new Promise<void>((done) => {
        server.closeAllConnections();
        server.close(() => done());
      }),
  };
}

export interface BrowserSession {
  readonly context: BrowserContext;
  readonly page: Page;
  /** Closes the browser and removes its profile. */
  close(): Promise<void>;
}

export interface SessionOptions {
  viewport?: { width: number; height: number };
}

/** A headless Chromium with a fresh profile and one open tab. */
export async function openBrowser(options: SessionOptions = {}): Promise<BrowserSession> {
  const profile = mkdtempSync(join(tmpdir(), 'lumivane-chromium-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: CHROMIUM,
    headless: true,
    viewport: options.viewport ?? DEFAULT_VIEWPORT,
    args: [
      '--headless',
      '--no-sandbox',
      '--disable-gpu',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
    ],
  });
  const page = context.pages()[0] ?? (await context.newPage());
  return {
    context,
    page,
    close: async () => {
      await context.close();
      rmSync(profile, { recursive: true, force: true });
    },
  };
}

/** Loads the HUD and waits until the shell has rendered. */
export async function openHud(page: Page, server: PageServer): Promise<void> {
  await page.goto(server.url);
  await page.locator('main.app-shell').waitFor();
}

/** The parsed value stored under a local storage key, or null. */
export async function storedValue(page: Page, key: string): Promise<string | null> {
  return page.evaluate((k) => window.localStorage.getItem(k), key);
}

/** Loads the HUD, empties its local storage and loads it again on defaults. */
export async function openCleanHud(page: Page, server: PageServer): Promise<void> {
  await openHud(page, server);
  await page.evaluate(() => window.localStorage.clear());
  await openHud(page, server);
}

/** Makes every document the tab loads start on exactly these stored settings and agenda. */
export async function seedStorage(page: Page, settings: object, agenda: string | null = null): Promise<void> {
  await page.addInitScript(
    ([stored, text]) => {
      window.localStorage.clear();
      window.localStorage.setItem('lumivane.settings', JSON.stringify(stored));
      if (text !== null) window.localStorage.setItem('lumivane.agenda', text);
    },
    [settings, agenda] as const,
  );
}

export interface SharedOptions extends SessionOptions {
  /** Creates the screenshot folder first. */
  screenshots?: boolean;
}

/** One page server for all tests of the enclosing block, closed after them. */
export function useSharedServer(receive: (server: PageServer) => void, options: SharedOptions = {}): void {
  let server: PageServer | undefined;
  beforeAll(async () => {
    if (options.screenshots) mkdirSync(SCREENSHOT_DIR, { recursive: true });
    server = await servePage();
    receive(server);
  });
  afterAll(async () => {
    await server?.close();
  });
}

export interface SharedBrowser {
  server: PageServer;
  session: BrowserSession;
  page: Page;
}

/** One page server and one browser for all tests of the enclosing block. */
export function useSharedBrowser(receive: (shared: SharedBrowser) => void, options: SharedOptions = {}): void {
  let session: BrowserSession | undefined;
  let server: PageServer | undefined;
  beforeAll(async () => {
    if (options.screenshots) mkdirSync(SCREENSHOT_DIR, { recursive: true });
    server = await servePage();
    session = await openBrowser(options);
    receive({ server, session, page: session.page });
  });
  afterAll(async () => {
    await session?.close();
    await server?.close();
  });
}

/** One command call the page made: its name and arguments. */
export type HostCall = [command: string, args: Record<string, unknown>];

export interface StandInAnswers {
  /** Results by command name; every other command resolves with null. */
  results?: Record<string, unknown>;
  /** Commands that are rejected, with the error value. */
  rejections?: Record<string, unknown>;
}

/**
 * Puts a stand-in for the desktop host's interface object on every document
 * the tab loads: it records each command call in order and answers it as
 * told; an event subscription gets a listener id.
 */
export async function installStandInHost(page: Page, answers: StandInAnswers = {}): Promise<void> {
  await page.addInitScript(({ results, rejections }) => {
    const callbacks = new Map<number, (payload: unknown) => void>();
    const calls: unknown[] = [];
    let next = 1;
    Object.defineProperty(window, '__lumivaneIpc', {
      value: {
        invoke(command: string, args: unknown) {
          calls.push([command, args]);
          if (command in rejections) return Promise.reject(rejections[command]);
          if (command in results) return Promise.resolve(results[command]);
          return Promise.resolve(command === 'shell|event|listen' ? 1 : null);
        },
        registerCallback(fn: (payload: unknown) => void) {
          callbacks.set(next, fn);
          return next++;
        },
        unregisterCallback(id: number) {
          callbacks.delete(id);
        },
        runCallback(id: number, payload: unknown) {
          callbacks.get(id)?.(payload);
        },
        windowLabel: 'main',
      },
    });
    Object.assign(window, { standInHost: { calls, callbacks } });
  }, { results: answers.results ?? {}, rejections: answers.rejections ?? {} });
}

interface StandInState {
  standInHost: { calls: HostCall[]; callbacks: Map<number, (payload: unknown) => void> };
}

/** The command calls that the stand-in host received so far, in order. */
export function hostCalls(page: Page): Promise<HostCall[]> {
  return page.evaluate(() => (window as unknown as StandInState).standInHost.calls);
}

/** Delivers an event payload to every callback the page registered. */
export async function deliverHostEvent(page: Page, payload: unknown): Promise<void> {
  await page.evaluate((value) => {
    for (const fn of (window as unknown as StandInState).standInHost.callbacks.values()) fn(value);
  }, payload);
}
