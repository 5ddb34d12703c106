import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultSettings, settingsStorageKey } from '../engine/settings.ts';
import { App } from './App.tsx';
import { installFakeHost, removeFakeHost, type FakeHost } from '../tests/unit-support/fakeHost.ts';
import { find, mount, type Mounted } from '../tests/unit-support/overlayTestDom.ts';
import type { ShellOperations } from './shellOperations.ts';

// The resets are called from the settings panel; here they are taken from
// the operations that App makes, and App itself runs as it does in the page.
const captured = vi.hoisted(() => ({ operations: undefined as ShellOperations | undefined }));
vi.mock('./shellOperations.ts', async (original) => {
  const actual = await original<typeof import('./shellOperations.ts')>();
  return {
    ...actual,
    createShellOperations: (deps: Parameters<typeof actual.createShellOperations>[0]) =>
      (captured.operations = actual.createShellOperations(deps)),
  };
});

beforeAll(async () => {
  await Promise.all([import('./shell/commands.ts'), import('./shell/events.ts'), import('./shell/window.ts')]);
});

async function settle(): Promise<void> {
  await act(async () => {
    for (let i = 0; i < 50; i++) await Promise.resolve();
  });
}

const stored = () => JSON.parse(localStorage.getItem(settingsStorageKey)!);
const customised = {
  edge: 'left',
  edgeMargin: 30,
  alwaysOnTop: false,
  locked: true,
  warningSeconds: 60,
  compactMode: true,
  compactLabelChars: 20,
  compactShowElapsed: true,
  compactShowRemaining: true,
  accentColor: '#ff0000',
  theme: 'night',
};

let host: FakeHost;
let view: Mounted;
async function start(settings: object | null): Promise<ShellOperations> {
  localStorage.clear();
  if (settings) localStorage.setItem(settingsStorageKey, JSON.stringify(settings));
  view = mount(<App />);
  await settle();
  host.calls.length = 0;
  return captured.operations!;
}

async function run(operation: () => void): Promise<void> {
  act(operation);
  await settle();
}

beforeEach(() => {
  host = installFakeHost();
});
afterEach(() => {
  view.unmount();
  removeFakeHost();
});

describe('settings resets', () => {
  it('reset appearance keeps the level, the lock, the threshold and further members', async () => {
    const ops = await start(customised);
    await run(ops.resetAppearance);
    const { _version, ...settings } = stored();
    expect(settings).toEqual({
      ...defaultSettings,
      alwaysOnTop: false,
      locked: true,
      warningSeconds: 60,
      theme: 'night',
    });
    expect(_version).toBe(8);
    expect(host.named('dock_window')).toEqual([
      { edge: 'top', compactMode: false, compactLabelChars: 14, edgeMargin: 0, resetDimensions: true },
    ]);
    expect(find(document, '.sr-status').textContent).toBe('Appearance and layout reset');
  });

  it('reset all drops further members and restores every default', async () => {
    const ops = await start(customised);
    await run(ops.resetAllSettings);
    const { _version, ...settings } = stored();
    expect(settings).toEqual(defaultSettings);
    expect(host.named('dock_window').map((a) => a.resetDimensions)).toEqual([true]);
    expect(host.named('set_always_on_top')).toEqual([{ alwaysOnTop: true }]);
    expect(find(document, '.sr-status').textContent).toBe('All settings reset');
  });

  it.each([
    ['resetAppearance' as const],
    ['resetAllSettings' as const],
  ])('%s on default settings still sends one request with the reset flag, the next one without', async (name) => {
    const ops = await start(null);
    await run(ops[name]);
    await run(ops[name]);
    expect(host.named('dock_window').map((a) => a.resetDimensions)).toEqual([true, true]);
    await run(() => ops.dockToEdge('bottom'));
    expect(host.named('dock_window').map((a) => [a.edge, a.resetDimensions])).toEqual([
      ['top', true],
      ['top', true],
      ['bottom', false],
    ]);
    expect(find(document, '.sr-status').textContent).toBe('Docked to the bottom edge');
  });
});
