import { afterEach, describe, expect, it, vi } from 'vitest';
import { closeAppWindow, hasHost, invokeCommand, listenHostEvent } from './bridge.ts';
import { installFakeHost, removeFakeHost } from '../tests/unit-support/fakeHost.ts';

// Counts how often each shell module is loaded at all.
const loads = vi.hoisted(() => ({ commands: 0, events: 0, window: 0 }));
vi.mock('./shell/commands.ts', async (original) => {
  loads.commands++;
  return await original();
});
vi.mock('./shell/events.ts', async (original) => {
  loads.events++;
  return await original();
});
vi.mock('./shell/window.ts', async (original) => {
  loads.window++;
  return await original();
});

afterEach(() => {
  removeFakeHost();
  vi.restoreAllMocks();
});

// The plain-browser cases run first, before any module could have loaded.
describe('without the host', () => {
  it('resolves every command to null and loads no shell module', async () => {
    for (const name of ['dock_window', 'set_always_on_top', 'load_custom_css', 'anything']) {
      await expect(invokeCommand(name, { edge: 'top' })).resolves.toBeNull();
    }
    expect(loads).toEqual({ commands: 0, events: 0, window: 0 });
  });

  it('gives a working unsubscribe that does nothing', async () => {
    const handler = vi.fn();
    const unsubscribe = await listenHostEvent('custom-css-changed', handler);
    await expect(unsubscribe()).resolves.toBeUndefined();
    expect(handler).not.toHaveBeenCalled();
    expect(loads).toEqual({ commands: 0, events: 0, window: 0 });
  });

  it('falls back to the browser window close', async () => {
    const close = vi.spyOn(window, 'close').mockImplementation(() => {});
    await closeAppWindow();
    expect(close).toHaveBeenCalledTimes(1);
    expect(loads).toEqual({ commands: 0, events: 0, window: 0 });
  });
});

describe('hasHost', () => {
  it('looks for the interface object again on every call', () => {
    expect(hasHost()).toBe(false);
    installFakeHost();
    expect(hasHost()).toBe(true);
    removeFakeHost();
    expect(hasHost()).toBe(false);
  });
});

describe('with the host', () => {
  it('sends an empty argument object when none is given', async () => {
    const host = installFakeHost();
    host.answer = async () => ({ path: '/cfg/custom.css', content: 'a{}' });
    await expect(invokeCommand('load_custom_css')).resolves.toEqual({ path: '/cfg/custom.css', content: 'a{}' });
    expect(host.calls.map((c) => [c.command, c.args])).toEqual([['load_custom_css', {}]]);
    expect(loads.commands).toBe(1);
  });

  it('passes the arguments on and the rejection back unchanged', async () => {
    const host = installFakeHost();
    const refusal = 'invalid args `compactLabelChars` for command `dock_window`';
    host.answer = () => Promise.reject(refusal);
    const args = { edge: 'top', compactMode: false, compactLabelChars: -1, edgeMargin: 0, resetDimensions: false };
    await expect(invokeCommand('dock_window', args)).rejects.toBe(refusal);
    expect(host.calls[0]?.args).toBe(args);

    const errorValue = { code: 7 };
    host.answer = () => Promise.reject(errorValue);
    await expect(invokeCommand('set_always_on_top', { alwaysOnTop: true })).rejects.toBe(errorValue);
  });

  it('subscribes, hands the payload alone to the handler and unsubscribes', async () => {
    const host = installFakeHost();
    const handler = vi.fn();
    const unsubscribe = await listenHostEvent<string>('custom-css-changed', handler);
    const [listen] = host.named('shell|event|listen');
    expect(listen).toEqual({ event: 'custom-css-changed', handler: expect.any(Number) });
    const listenerId = await (host.ipc.invoke as ReturnType<typeof vi.fn>).mock.results[0]?.value;

    host.ipc.runCallback(listen?.handler as number, 'body { color: red }');
    expect(handler).toHaveBeenCalledExactlyOnceWith('body { color: red }');

    await unsubscribe();
    expect(host.ipc.unregisterCallback).toHaveBeenCalledWith(listen?.handler);
    expect(host.named('shell|event|unlisten')).toEqual([{ event: 'custom-css-changed', listenerId }]);
    host.ipc.runCallback(listen?.handler as number, 'later');
    expect(handler).toHaveBeenCalledTimes(1);
  });

  it('rejects a refused subscription and keeps no callback', async () => {
    const host = installFakeHost();
    host.answer = () => Promise.reject('not allowed');
    await expect(listenHostEvent('custom-css-changed', () => {})).rejects.toBe('not allowed');
    const id = (host.ipc.registerCallback as ReturnType<typeof vi.fn>).mock.results[0]?.value;
    expect(host.ipc.unregisterCallback).toHaveBeenCalledWith(id);
  });

  it('closes the current window through the shell and rejects with its error', async () => {
    const host = installFakeHost();
    const close = vi.spyOn(window, 'close').mockImplementation(() => {});
    await closeAppWindow();
    expect(host.named('shell|window|close')).toEqual([{ label: 'main' }]);
    expect(close).not.toHaveBeenCalled();

    host.answer = () => Promise.reject('window is gone');
    await expect(closeAppWindow()).rejects.toBe('window is gone');
  });
});
