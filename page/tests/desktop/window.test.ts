// The main window as the desktop sees it, and what the page is served.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, expect, it } from 'vitest';

import { PAGE_DIST, Session, geometry, hostCaughtUp, properties, useProgram, waitFor, type Desktop } from './harness';

describe('the main window', () => {
  let desktop: Desktop & { stop(): Promise<void> };
  let session: Session;
  let id: string;

  // Every test starts the program afresh, with a home of its own.
  useProgram((running) => ({ desktop, session, id } = running), { each: true });

  it('is titled "Lumivane", undecorated, above other windows, in the taskbar, with the 32 x 32 icon', async () => {
    const props = await properties(desktop.display, id);
    expect(props.get('_NET_WM_NAME')).toBe('"Lumivane"');
    // Motif hints: flags 0x2 (decorations given) and decorations 0.
    expect(props.get('_MOTIF_WM_HINTS')?.split(',').map((s) => s.trim()).slice(0, 3)).toEqual(['0x2', '0x0', '0x0']);
    expect(props.get('_NET_FRAME_EXTENTS')).toBe('0, 0, 0, 0');
    expect(props.get('_NET_WM_STATE')).toContain('_NET_WM_STATE_ABOVE');
    expect(props.get('_NET_WM_STATE') ?? '').not.toContain('_NET_WM_STATE_SKIP_TASKBAR');
    expect(props.get('_NET_WM_ICON')).toContain('Icon (32 x 32)');
  });

  it('takes the keyboard focus when it opens', async () => {
    const { stdout } = await import('node:child_process').then((cp) =>
      import('node:util').then((u) => u.promisify(cp.execFile)('xdotool', ['getactivewindow'], { env: desktop.display.env })),
    );
    expect(stdout.trim()).toBe(id);
  });

  it('shows the stored document at the application origin', async () => {
    expect(await session.url()).toBe('lumivane://localhost/index.html');
    // The source is the live document; its head is the stored one, unchanged.
    const stored = readFileSync(join(PAGE_DIST, 'index.html'), 'utf8');
    const head = await session.execute<string>('return document.head.innerHTML');
    const tags = (html: string) => [...html.matchAll(/<(meta|title|script|link)\b[^>]*>/g)].map((m) => m[0].replace(/\s*\/?>$/, '>').replaceAll('=""', ''));
    expect(tags(head)).toEqual(tags(/<head>([\s\S]*)<\/head>/.exec(stored)![1]));
    expect(await session.execute('return document.title')).toBe('Lumivane');
  });

  it('blocks an inline script and any request, while a style element added at run time applies', async () => {
    const result = await session.evaluate<{ ran: boolean; colour: string; policy: string; fetched: string }>(`
      const violation = new Promise((r) => document.addEventListener('securitypolicyviolation', r, { once: true }));
      window.__inlineRan = false;
      const script = document.createElement('script');
      script.textContent = 'window.__inlineRan = true;';
      document.body.appendChild(script);
      const probe = document.createElement('div');
      probe.id = 'style-probe';
      document.body.appendChild(probe);
      const style = document.createElement('style');
      style.textContent = '#style-probe { color: rgb(1, 2, 3); }';
      document.head.appendChild(style);
      const policy = (await violation).originalPolicy;
      const colour = getComputedStyle(probe).color;
      probe.remove(); style.remove(); script.remove();
      let fetched = 'loaded';
      try { await fetch('http://127.0.0.1:9/'); } catch (e) { fetched = 'blocked'; }
      return { ran: window.__inlineRan, colour, policy, fetched };
    `);
    expect(result.ran).toBe(false);
    expect(result.colour).toBe('rgb(1, 2, 3)');
    expect(result.fetched).toBe('blocked');
    // The enforced policy: "script-src" made of 'self' and one hash per script.
    const directives = new Map(result.policy.split('; ').map((d) => [d.split(' ')[0], d.slice(d.indexOf(' ') + 1)]));
    expect(directives.get('script-src')).toMatch(/^'self'( 'sha256-[A-Za-z0-9+/]+=*')+$/);
    expect(directives.get('style-src')).toBe("'self' 'unsafe-inline'");
    expect(directives.get('default-src')).toBe("'self' customprotocol: asset:");
  });

  it('refuses the shell setters the page is not granted, naming the command', async () => {
    for (const [command, args] of [
      ['shell|window|set_size', { label: 'main', value: { Physical: { width: 400, height: 200 } } }],
      ['shell|window|set_position', { label: 'main', value: { Physical: { x: 0, y: 0 } } }],
      ['shell|window|set_always_on_top', { label: 'main', value: false }],
      ['shell|window_state|save_window_state', { flags: 63 }],
    ] as const) {
      const answer = await session.invoke(command, args);
      expect(answer.ok).toBe(false);
      expect(String(answer.value)).toContain(command);
    }
    const g = await geometry(desktop.display, id);
    expect(g.width).not.toBe(400);
  });

  it('answers a command name that is not the program\'s with "not found"', async () => {
    const answer = await session.invoke('Dock_window', {});
    expect(answer).toEqual({ ok: false, value: 'command Dock_window not found' });
  });

  it('offers the interface object with the label of its window', async () => {
    expect(await session.execute('return window.__lumivaneIpc.windowLabel')).toBe('main');
    expect(await session.invoke('shell|app|name')).toEqual({ ok: true, value: 'Lumivane' });
  });

  it('never leaves the application origin and opens no windows', async () => {
    const opened = await session.execute<boolean>("return window.open('http://127.0.0.1:9/') === null");
    expect(opened).toBe(true);
    await session.execute(
      "window.__left = false; setTimeout(() => { location.href = 'http://127.0.0.1:9/elsewhere'; window.__left = true; }, 0)",
    );
    // The host decides on the page's navigations and answers its calls in
    // the order they come: once it answers a call made after the attempt,
    // it has refused it.
    await waitFor('the attempt to leave', () => session.execute<boolean>('return window.__left === true'));
    await hostCaughtUp(session);
    expect(await session.url()).toBe('lumivane://localhost/index.html');
    expect(await session.execute('return typeof window.__lumivaneIpc')).toBe('object');
  });

  it('gives a page of another origin no channel', async () => {
    await session.navigate('about:blank');
    expect(await session.execute('return typeof window.__lumivaneIpc')).toBe('undefined');
    // The host answers with the JSON text of {ok, value}.
    const answer = await session.evaluate<{ ok: boolean; value: unknown }>(
      "return JSON.parse(await window.webkit.messageHandlers.lumivaneIpc.postMessage({ cmd: 'shell|app|name', args: {} }))",
    );
    expect(answer.ok).toBe(false);
    expect(String(answer.value)).toContain('refused');
    await session.navigate('lumivane://localhost/index.html');
    await session.waitForPage();
    expect(await session.invoke('shell|app|name')).toEqual({ ok: true, value: 'Lumivane' });
  });
});
