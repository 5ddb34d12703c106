import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings, type HudSettings } from '../engine/settings.ts';
import { installFakeHost, removeFakeHost, type FakeHost } from '../tests/unit-support/fakeHost.ts';
import { mount } from '../tests/unit-support/overlayTestDom.ts';
import {
  requestDock,
  useAlwaysOnTopSync,
  useDockSync,
} from './placement.ts';

interface SyncProps {
  settings: HudSettings;
  compactActive?: boolean;
  dockResetCount?: number;
  pending: { current: boolean };
  setStatusText: (text: string) => void;
}

// The two placement effects as the shell runs them.
function Sync({ settings, compactActive = false, dockResetCount = 0, pending, setStatusText }: SyncProps) {
  useDockSync({ settings, compactActive, dockResetCount, pendingDimensionReset: pending, setStatusText });
  useAlwaysOnTopSync(settings.alwaysOnTop, setStatusText);
  return null;
}

const flush = () => new Promise((done) => setTimeout(done, 0));

// Loaded ahead, so that a call's lazy load settles within one flush.
beforeAll(async () => {
  await Promise.all([import('./shell/commands.ts'), import('./shell/events.ts'), import('./shell/window.ts')]);
});

let host: FakeHost;
beforeEach(() => {
  document.documentElement.removeAttribute('data-edge');
  host = installFakeHost();
});
afterEach(() => removeFakeHost());

describe('requestDock', () => {
  it('sets data-edge before the call and sends the request members in order', async () => {
    await requestDock('left', true, 12, -20, true);
    expect(host.calls).toEqual([
      {
        command: 'dock_window',
        args: { edge: 'left', compactMode: true, compactLabelChars: 12, edgeMargin: -20, resetDimensions: true },
        edgeAtCall: 'left',
      },
    ]);
    expect(Object.keys(host.calls[0]!.args)).toEqual([
      'edge',
      'compactMode',
      'compactLabelChars',
      'edgeMargin',
      'resetDimensions',
    ]);
  });

  it('defaults resetDimensions to false and rejects as the host does', async () => {
    host.answer = () => Promise.reject('unsupported edge: middle');
    await expect(requestDock('middle', false, 14, 0)).rejects.toBe('unsupported edge: middle');
    expect(host.calls[0]?.args.resetDimensions).toBe(false);
    expect(document.documentElement.getAttribute('data-edge')).toBe('middle');
  });

  it('still sets data-edge without the host', async () => {
    removeFakeHost();
    await expect(requestDock('right', false, 14, 0)).resolves.toBeUndefined();
    expect(document.documentElement.getAttribute('data-edge')).toBe('right');
  });
});

describe('the placement effects', () => {
  const pending = { current: false };
  const base = defaultSettings;

  it('send one dock and one level request after the first render, in that order', async () => {
    mount(<Sync settings={base} pending={pending} setStatusText={() => {}} />);
    await flush();
    expect(host.calls.map((c) => c.command)).toEqual(['dock_window', 'set_always_on_top']);
    expect(host.named('set_always_on_top')).toEqual([{ alwaysOnTop: true }]);
  });

  it.each<[string, Partial<HudSettings>, boolean]>([
    ['the edge', { edge: 'bottom' }, true],
    ['the edge margin', { edgeMargin: 24 }, true],
    ['the label length, also outside compact mode', { compactLabelChars: 20 }, true],
    ['the same edge again', { edge: 'top' }, false],
    ['the accent colour', { accentColor: '#ff0000' }, false],
    ['the lock', { locked: true }, false],
    ['the prompt threshold', { warningSeconds: 60 }, false],
    ['the compact clock options', { compactShowElapsed: true, compactShowRemaining: true }, false],
    ['compact mode alone, while an overlay keeps the strip off', { compactMode: true }, false],
    ['keep above other windows', { alwaysOnTop: false }, false],
  ])('changing %s sends a dock request: %s', async (_, change, sends) => {
    const view = mount(<Sync settings={{ ...base }} pending={pending} setStatusText={() => {}} />);
    await flush();
    const before = host.named('dock_window').length;
    view.rerender(<Sync settings={{ ...base, ...change }} pending={pending} setStatusText={() => {}} />);
    await flush();
    expect(host.named('dock_window').length - before).toBe(sends ? 1 : 0);
  });

  it('sends the compact state, not the compact setting, as the mode', async () => {
    const compact = { ...base, compactMode: true };
    const view = mount(<Sync settings={compact} compactActive pending={pending} setStatusText={() => {}} />);
    view.rerender(<Sync settings={compact} compactActive={false} pending={pending} setStatusText={() => {}} />);
    view.rerender(<Sync settings={compact} compactActive pending={pending} setStatusText={() => {}} />);
    await flush();
    expect(host.named('dock_window').map((a) => a.compactMode)).toEqual([true, false, true]);
  });

  it('sends the level off and on again', async () => {
    const view = mount(<Sync settings={base} pending={pending} setStatusText={() => {}} />);
    view.rerender(<Sync settings={{ ...base, alwaysOnTop: false }} pending={pending} setStatusText={() => {}} />);
    view.rerender(<Sync settings={{ ...base, alwaysOnTop: true }} pending={pending} setStatusText={() => {}} />);
    await flush();
    expect(host.named('set_always_on_top')).toEqual([{ alwaysOnTop: true }, { alwaysOnTop: false }, { alwaysOnTop: true }]);
  });

  it('puts the reset flag on exactly the next request after a raised counter', async () => {
    const flag = { current: false };
    const view = mount(<Sync settings={base} pending={flag} setStatusText={() => {}} />);
    flag.current = true;
    view.rerender(<Sync settings={{ ...base }} dockResetCount={1} pending={flag} setStatusText={() => {}} />);
    view.rerender(<Sync settings={{ ...base, edge: 'left' }} dockResetCount={1} pending={flag} setStatusText={() => {}} />);
    await flush();
    expect(host.named('dock_window').map((a) => a.resetDimensions)).toEqual([false, true, false]);
    expect(flag.current).toBe(false);
  });

  it('shows the fixed failure texts, which a later success leaves in place', async () => {
    const setStatusText = vi.fn();
    host.answer = (command) =>
      Promise.reject(command === 'dock_window' ? 'unsupported edge: middle' : 'no window');
    const view = mount(<Sync settings={{ ...base, edge: 'middle' as never }} pending={pending} setStatusText={setStatusText} />);
    await flush();
    expect(setStatusText.mock.calls).toEqual([['Could not dock the window'], ['Could not change window level']]);

    host.answer = async () => null;
    view.rerender(<Sync settings={{ ...base, edge: 'left' }} pending={pending} setStatusText={setStatusText} />);
    await flush();
    expect(host.named('dock_window').at(-1)?.edge).toBe('left');
    expect(setStatusText).toHaveBeenCalledTimes(2);
  });
});
