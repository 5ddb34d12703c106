// The page's command channel in the real web view: answers reach the page
// as the host wrote them, a call that cannot be sent is refused at once, a
// malformed one is told why, and only the top frame of the program's own
// page is served.
import { describe, expect, it } from 'vitest';

import { Session, properties, useProgram, type Desktop } from './harness';

describe('the command channel', () => {
  let desktop: Desktop;
  let session: Session;
  let id: string;
  useProgram((running) => ({ desktop, session, id } = running));

  it('hands the stylesheet answer over with path first and content second, every time', async () => {
    const orders = await session.evaluate<string[]>(`
      const orders = [];
      for (let i = 0; i < 40; i++) orders.push(Object.keys(await window.__lumivaneIpc.invoke('load_custom_css')).join(','));
      return orders;
    `);
    expect(orders).toEqual(Array(40).fill('path,content'));
  });

  it('refuses at once, saying why, arguments that cannot be sent as JSON', async () => {
    const answers = await session.evaluate<Record<string, unknown>>(`
      let deep = {};
      for (let i = 0; i < 50000; i++) deep = { a: deep };
      const cyclic = { edge: 'top' };
      cyclic.self = cyclic;
      const cases = {
        function: { edge: () => 'top' },
        symbol: { edge: Symbol('top') },
        node: { edge: document.body },
        bigint: { compactLabelChars: 14n },
        map: { edge: new Map() },
        instance: { edge: new (class Edge {})() },
        nested: [[{ edge: 'top', inner: { f() {} } }]],
        deep,
        cyclic,
      };
      const answers = {};
      for (const [name, args] of Object.entries(cases)) {
        const call = window.__lumivaneIpc.invoke('dock_window', args).then(
          (value) => ['resolved', value],
          (error) => ['rejected', String(error)],
        );
        // Refused before anything is sent: settled by the next task.
        answers[name] = await Promise.race([call, new Promise((r) => setTimeout(() => r(['unsettled']), 0))]);
      }
      return answers;
    `);
    const refused = (reason: string) => ['rejected', `cannot send command \`dock_window\`: ${reason}`];
    const cannotSend = (what: string) => refused(`the arguments hold ${what}, which cannot be sent as JSON`);
    expect(answers).toEqual({
      function: cannotSend('a function'),
      symbol: cannotSend('a Symbol'),
      node: cannotSend('a DOM node'),
      bigint: cannotSend('a BigInt'),
      map: cannotSend('an object of type Map'),
      instance: cannotSend('an object of type Edge'),
      nested: cannotSend('a function'),
      deep: refused('the arguments nest deeper than 255 levels'),
      cyclic: refused('the arguments hold a cycle'),
    });
    // The channel still answers afterwards.
    expect(await session.invoke('shell|app|name')).toEqual({ ok: true, value: 'Lumivane' });
  });

  it('refuses whole numbers beyond 64 bits as out of range', async () => {
    const request = { edge: 'top', compactMode: false, compactLabelChars: 14, edgeMargin: 0, resetDimensions: false };
    const cases: [Record<string, unknown>, string][] = [
      [{ compactLabelChars: 1e20 }, 'invalid args `compactLabelChars` for command `dock_window`: invalid value: integer `100000000000000000000`, expected an unsigned 32-bit integer (0 to 4294967295)'],
      [{ edgeMargin: -(2 ** 64) }, 'invalid args `edgeMargin` for command `dock_window`: invalid value: integer `-18446744073709552000`, expected a signed 32-bit integer (-2147483648 to 2147483647)'],
    ];
    for (const [change, error] of cases)
      expect(await session.invoke('dock_window', { ...request, ...change })).toEqual({ ok: false, value: error });
  });

  it('tells a malformed call its reason', async () => {
    const answers = await session.evaluate<Record<string, unknown>>(`
      const raw = async (message) => JSON.parse(await window.webkit.messageHandlers.lumivaneIpc.postMessage(message));
      const invoke = (command, args) => window.__lumivaneIpc.invoke(command, args).then((v) => ['resolved', v], (e) => ['rejected', e]);
      return {
        number: await raw(5),
        array: await raw(['dock_window']),
        noCmd: await raw({ args: {} }),
        cmdNumber: await raw({ cmd: 5, args: {} }),
        surrogateName: await invoke('dock\\ud800', {}),
        surrogateArgument: await invoke('dock_window', { edge: '\\udc00top' }),
      };
    `);
    const malformed = (reason: string) => ({ ok: false, value: `malformed command call: ${reason}` });
    expect(answers).toEqual({
      number: malformed('the message is not an object'),
      array: malformed('the message is not an object'),
      noCmd: malformed('the message has no `cmd`'),
      cmdNumber: malformed('`cmd` is not a text'),
      surrogateName: ['rejected', 'malformed command call: a text holds a lone UTF-16 surrogate'],
      surrogateArgument: ['rejected', 'malformed command call: a text holds a lone UTF-16 surrogate'],
    });
  });

  it('takes no call from a frame inside the page, of either kind, nor one that bypasses the interface', async () => {
    const answers = await session.evaluate<Record<string, unknown>>(`
      const ask = async (channel, message) => JSON.parse(await channel.postMessage(message));
      const answers = {};
      for (const [kind, src] of [['blank', ''], ['document', '/index.html']]) {
        const frame = document.createElement('iframe');
        const loaded = new Promise((r) => frame.addEventListener('load', r, { once: true }));
        if (src) frame.src = src;
        document.body.appendChild(frame);
        if (src) await loaded;
        const w = frame.contentWindow;
        const channel = w.webkit.messageHandlers.lumivaneIpc;
        answers[kind] = {
          interface: typeof w.__lumivaneIpc,
          level: await ask(channel, { cmd: 'set_always_on_top', args: { alwaysOnTop: false } }),
          name: await ask(channel, { cmd: 'shell|app|name', args: {} }),
          stylesheet: await ask(channel, { cmd: 'load_custom_css', args: {} }),
        };
        frame.remove();
      }
      // The top frame's own channel object, used without the interface.
      answers.bypass = await ask(window.webkit.messageHandlers.lumivaneIpc, { cmd: 'shell|app|name', args: {}, key: '' });
      return answers;
    `);
    const refused = (command: string) => ({
      ok: false,
      value: `${command} refused: calls are taken only from the main frame of the program's own page`,
    });
    for (const kind of ['blank', 'document']) {
      expect(answers[kind], kind).toEqual({
        interface: 'undefined',
        level: refused('set_always_on_top'),
        name: refused('shell|app|name'),
        stylesheet: refused('load_custom_css'),
      });
    }
    expect(answers.bypass).toEqual(refused('shell|app|name'));
    expect((await properties(desktop.display, id)).get('_NET_WM_STATE')).toContain('_NET_WM_STATE_ABOVE');
    expect(await session.invoke('shell|app|name')).toEqual({ ok: true, value: 'Lumivane' });
  });

  it("binds a frame that shows one of the page's scripts or stylesheets by the page's policy", async () => {
    const results = await session.evaluate<Record<string, unknown>>(`
      const results = {};
      const sources = [
        document.querySelector('script[src]').getAttribute('src'),
        document.querySelector('link[rel=stylesheet]').getAttribute('href'),
      ];
      for (const src of sources) {
        const frame = document.createElement('iframe');
        const loaded = new Promise((r) => frame.addEventListener('load', r, { once: true }));
        frame.src = src;
        document.body.appendChild(frame);
        await loaded;
        window.__reachedFromFrame = false;
        let refusal = '';
        try {
          frame.contentWindow.eval('parent.__reachedFromFrame = true');
        } catch (error) {
          refusal = error.name;
        }
        results[src.endsWith('.js') ? 'script' : 'style'] = { reached: window.__reachedFromFrame, refusal };
        frame.remove();
      }
      return results;
    `);
    expect(results).toEqual({
      script: { reached: false, refusal: 'EvalError' },
      style: { reached: false, refusal: 'EvalError' },
    });
  });
});
