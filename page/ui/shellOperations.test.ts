import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseAgenda } from '../engine/agenda.ts';
import { defaultSettings, type HudSettings } from '../engine/settings.ts';
import { createShellOperations, type ShellOperationDeps } from './shellOperations.ts';

const closeAppWindow = vi.hoisted(() => vi.fn<() => Promise<void>>());
vi.mock('./bridge.ts', () => ({ closeAppWindow }));

function setup(agenda: string) {
  const listbox = document.createElement('div');
  const items = parseAgenda(agenda);
  listbox.innerHTML = items.map((_, i) => `<button data-timeline-index="${i}">${i}</button>`).join('');
  document.body.append(listbox);
  const settings = { current: { ...defaultSettings } as HudSettings };
  const deps = {
    latest: {
      get current() {
        return { items, settings: settings.current };
      },
    },
    timelineElement: { current: listbox },
    pendingDimensionReset: { current: false },
    setSettings: vi.fn((next: HudSettings) => {
      settings.current = next;
    }),
    setSelectedIndex: vi.fn(),
    setOpenOverlay: vi.fn(),
    setEditingIndex: vi.fn(),
    setPromptIndex: vi.fn(),
    setDockResetCount: vi.fn(),
    announce: vi.fn(),
  } satisfies ShellOperationDeps;
  return { deps, settings, listbox, operations: createShellOperations(deps) };
}

describe('focusSegment', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => {
    vi.useRealTimers();
    document.body.innerHTML = '';
  });

  it.each([
    [1, 1],
    [-1, 0],
    [7, 2],
  ])('index %i selects and, on the next frame, focuses segment %i', (index, expected) => {
    const { deps, listbox, operations } = setup('A 1m\nB 1m\nC 1m');
    operations.focusSegment(index);
    expect(deps.setSelectedIndex).toHaveBeenCalledWith(expected);
    expect(document.activeElement).toBe(document.body);
    vi.advanceTimersToNextFrame();
    expect(document.activeElement).toBe(listbox.querySelector(`[data-timeline-index="${expected}"]`));
  });

  it('selects 0 and focuses nothing without items', () => {
    const { deps, operations } = setup('');
    operations.focusSegment(3);
    vi.advanceTimersToNextFrame();
    expect(deps.setSelectedIndex).toHaveBeenCalledWith(0);
    expect(document.activeElement).toBe(document.body);
  });
});

describe('toggleCompact and dockToEdge', () => {
  it('close every overlay, flip the latest setting and announce', () => {
    const { deps, settings, operations } = setup('A 1m');
    operations.toggleCompact();
    operations.toggleCompact();
    expect(vi.mocked(deps.announce).mock.calls).toEqual([['Compact mode enabled'], ['Compact mode disabled']]);
    expect(settings.current.compactMode).toBe(false);
    expect(deps.setOpenOverlay).toHaveBeenCalledWith(null);
    expect(deps.setEditingIndex).toHaveBeenCalledWith(null);
    expect(deps.setPromptIndex).toHaveBeenCalledWith(null);

    operations.dockToEdge('left');
    expect(settings.current).toEqual({ ...defaultSettings, edge: 'left' });
    expect(deps.announce).toHaveBeenLastCalledWith('Docked to the left edge');
  });
});

describe('closeApp', () => {
  afterEach(() => {
    document.body.innerHTML = '';
  });

  it.each<[unknown, string]>([
    ['window is gone', 'window is gone'],
    [new Error('no window'), 'no window'],
    [{ code: 7 }, '{"code":7}'],
    [undefined, 'undefined'],
  ])('a failure %j is announced as %j', async (failure, text) => {
    closeAppWindow.mockRejectedValueOnce(failure);
    const { deps, operations } = setup('A 1m');
    operations.closeApp();
    await vi.waitFor(() => expect(deps.announce).toHaveBeenCalledWith(`Could not close the window: ${text}`));
  });
});
