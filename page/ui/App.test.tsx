import { act } from 'preact/test-utils';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { agendaStorageKey, defaultAgendaText } from '../engine/storage.ts';
import { settingsStorageKey } from '../engine/settings.ts';
import { App } from './App.tsx';
import { installFakeHost, removeFakeHost, type FakeHost } from '../tests/unit-support/fakeHost.ts';
import { click, find, mount, type Mounted } from '../tests/unit-support/overlayTestDom.ts';
import { DRAG_REGION_ATTRIBUTE } from './shell/contract.ts';

// Loaded ahead, so that the lazy loads settle within a few microtasks.
beforeAll(async () => {
  await Promise.all([import('./shell/commands.ts'), import('./shell/events.ts'), import('./shell/window.ts')]);
});

async function settle(): Promise<void> {
  await act(async () => {
    for (let i = 0; i < 50; i++) await Promise.resolve();
  });
}

function press(key: string, init: KeyboardEventInit = {}): void {
  act(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  });
}

/** A key written as "Ctrl+Alt+c", dispatched at once; wrap several in one act() to handle them in one task. */
function keydown(combo: string, target: EventTarget = window): void {
  const parts = combo.split('+');
  const key = parts.pop()!;
  const held = (name: string) => parts.includes(name);
  const init = { key, ctrlKey: held('Ctrl'), altKey: held('Alt'), shiftKey: held('Shift') };
  target.dispatchEvent(new KeyboardEvent('keydown', { ...init, bubbles: true, cancelable: true }));
}

let view: Mounted | undefined;
function mountApp(): Mounted {
  view = mount(<App />);
  return view;
}

const status = () => find(document, '.sr-status').textContent;
const playButton = () => find<HTMLButtonElement>(document, '.play-button');
const quickActions = () => [...document.querySelectorAll<HTMLButtonElement>('.quick-actions button')];

beforeEach(() => {
  localStorage.clear();
  document.documentElement.removeAttribute('data-edge');
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-01-05T09:00:00Z'));
});
afterEach(() => {
  view?.unmount();
  view = undefined;
  removeFakeHost();
  vi.useRealTimers();
});

describe('first start', () => {
  it('writes both keys, then docks, sets the level and asks for the stylesheet, in that order', async () => {
    const host = installFakeHost();
    mountApp();
    await settle();
    expect(localStorage.getItem(agendaStorageKey)).toBe(defaultAgendaText);
    expect(JSON.parse(localStorage.getItem(settingsStorageKey)!)).toMatchObject({ edge: 'top', _version: 8 });
    expect(host.calls.map((c) => c.command)).toEqual([
      'dock_window',
      'set_always_on_top',
      'load_custom_css',
      'shell|event|listen',
    ]);
    expect(host.calls[0]).toMatchObject({
      args: { edge: 'top', compactMode: false, compactLabelChars: 14, edgeMargin: 0, resetDimensions: false },
      edgeAtCall: 'top',
    });
    expect(document.documentElement.style.getPropertyValue('--configured-accent-rgb')).toBe('216 242 107');
  });

  it('renders the header, the actions and the command strip', () => {
    mountApp();
    const shell = find(document, 'main.app-shell');
    expect(shell.dataset.locked).toBe('false');
    expect(shell.dataset.compact).toBe('false');
    expect(find(document, '.now-label').textContent).toBe('Welcome & context');
    expect(find(document, '.now strong').textContent).toBe('05:00');
    expect(find(document, '.now').getAttribute('aria-live')).toBe('polite');
    const actions = [...document.querySelectorAll('.window-actions .icon-button')].map((b) => [
      b.getAttribute('title'),
      b.getAttribute('aria-label'),
    ]);
    expect(actions).toEqual([
      ['Edit agenda · Ctrl+E', 'Edit agenda'],
      ['Enter compact mode · Ctrl+Alt+C', 'Enter compact mode'],
      ['Settings · Ctrl+,', 'Open settings'],
      ['Close Lumivane', 'Close Lumivane'],
    ]);
    expect(find(document, 'nav.window-actions').getAttribute('aria-label')).toBe('Application actions');
    expect(find(document, 'section.timeline-region').getAttribute('aria-label')).toBe('Lumivane');
    expect(playButton().textContent).toBe('StartSpace');
    expect(playButton().getAttribute('aria-label')).toBe('Start timeline');
    expect(quickActions().map((b) => b.textContent)).toEqual(['\u22121 min \u2212', '+1 min +', 'Skip S']);
    expect(find(document, '.overall-time').textContent).toBe('00:00 / 40m');
    expect(find(document, '.sr-status').getAttribute('role')).toBe('status');
    expect(status()).toBe('Ready');
    for (const selector of ['.hud', '.topline', '.identity']) {
      expect(find(document, selector).getAttribute(DRAG_REGION_ATTRIBUTE)).toBe('true');
    }
    expect(document.querySelector('.locked-label')).toBeNull();
  });
});

describe('stored flags that are not booleans', () => {
  it('load as the defaults: the attributes read "true" or "false" and the requests carry booleans', async () => {
    localStorage.setItem(settingsStorageKey, '{"locked":"yes","compactMode":0,"alwaysOnTop":"no"}');
    const host = installFakeHost();
    mountApp();
    await settle();
    const shell = find(document, 'main.app-shell');
    expect([shell.dataset.locked, shell.dataset.compact]).toEqual(['false', 'false']);
    expect(host.named('dock_window')[0]).toMatchObject({ compactMode: false });
    expect(host.named('set_always_on_top')).toEqual([{ alwaysOnTop: true }]);
    expect(JSON.parse(localStorage.getItem(settingsStorageKey)!)).toMatchObject({
      alwaysOnTop: true,
      locked: false,
      compactMode: false,
    });
  });
});

describe('the lock', () => {
  it('removes the drag regions, disables agenda editing and shows the badge, without a dock request', async () => {
    const host = installFakeHost();
    mountApp();
    await settle();
    press('k', { ctrlKey: true });
    await settle();
    expect(find(document, 'main.app-shell').dataset.locked).toBe('true');
    for (const selector of ['.hud', '.topline', '.identity']) {
      expect(find(document, selector).hasAttribute(DRAG_REGION_ATTRIBUTE)).toBe(false);
    }
    expect(find<HTMLButtonElement>(document, '[aria-label="Edit agenda"]').disabled).toBe(true);
    expect(find(document, '.locked-label').textContent).toBe(' Locked');
    expect(quickActions().slice(0, 3).every((b) => !b.disabled)).toBe(true);
    expect(host.named('dock_window')).toHaveLength(1);
  });
});

describe('the clock in the shell', () => {
  it('plays, pauses and completes with the right words', () => {
    localStorage.setItem(agendaStorageKey, 'Intro 1m\nOutro 1m');
    mountApp();
    click(playButton());
    expect(playButton().getAttribute('aria-label')).toBe('Pause timeline');
    expect(find(document, '.status-dot').classList.contains('running')).toBe(true);
    act(() => {
      vi.advanceTimersByTime(75_000);
    });
    expect(playButton().textContent).toBe('PauseSpace');
    expect(find(document, '.now-label').textContent).toBe('Outro');
    expect(find(document, '.now strong').textContent).toBe('00:45');
    expect(find(document, '.overall-time').textContent).toBe('01:15 / 2m');
    expect(find(document, '.playhead').dataset.playbackState).toBe('playing');

    click(playButton());
    expect(playButton().textContent).toBe('ResumeSpace');
    expect(playButton().getAttribute('aria-label')).toBe('Start timeline');
    expect(find(document, '.playhead').dataset.playbackState).toBe('paused');
    expect(find(document, '.status-dot').classList.contains('running')).toBe(false);

    click(playButton());
    act(() => {
      vi.advanceTimersByTime(60_000);
    });
    expect(playButton().textContent).toBe('StartSpace');
    expect(find(document, '.playhead').dataset.playbackState).toBe('stopped');
    expect(find(document, '.overall-time').textContent).toBe('02:00 / 2m');
  });

  it('disables what has nothing to act on when the agenda is empty', () => {
    localStorage.setItem(agendaStorageKey, '');
    mountApp();
    expect(playButton().disabled).toBe(true);
    expect(quickActions().every((b) => b.disabled)).toBe(true);
    expect(document.querySelector('.now-label')).toBeNull();
    expect(find(document, '.now strong').textContent).toBe('00:00');
    expect(find(document, '.overall-time').textContent).toBe('00:00 / 0s');
    expect(document.querySelector('.timeline-empty')).not.toBeNull();
  });
});

describe('the key handler', () => {
  it('is installed once, however often the clock renders and the item editor opens and closes', () => {
    const added = vi.spyOn(window, 'addEventListener');
    mountApp();
    click(playButton());
    act(() => {
      vi.advanceTimersByTime(2000);
    });
    press('Enter');
    expect(document.querySelector('.item-overlay')).not.toBeNull();
    press('Escape');
    expect(document.querySelector('.item-overlay')).toBeNull();
    // The page's key handler, and the dialogs' focus rule ahead of it (capture).
    const keydown = added.mock.calls.filter(([type]) => type === 'keydown');
    expect(keydown.map(([, , capture]) => capture === true)).toEqual([true, false]);
    added.mockRestore();
  });
});

describe('keys handled in one task', () => {
  const selected = () => find(document, '[aria-selected="true"]').getAttribute('data-timeline-index');
  const storedAgenda = () => localStorage.getItem(agendaStorageKey)!.split('\n');

  it.each([
    [['ArrowRight', 'ArrowRight'], '2'],
    [['End', 'ArrowLeft', 'ArrowLeft'], '1'],
  ])('each act on the selection the one before left: %j', (keys, index) => {
    mountApp();
    act(() => keys.forEach((key) => keydown(key)));
    expect(selected()).toBe(index);
  });

  it('each act on the items the one before left', () => {
    mountApp();
    act(() => ['=', '=', 'Ctrl+n', 'Escape', 'Ctrl+n'].forEach((key) => keydown(key)));
    expect(storedAgenda()).toEqual([
      'Welcome & context 7m',
      'Deep work 20m',
      'Review 10m',
      'Wrap up 5m',
      'New item 5m',
      'New item 5m',
    ]);
  });

  it('each act on the clock the one before moved: two skips pass two items', () => {
    mountApp();
    act(() => ['s', 's'].forEach((key) => keydown(key)));
    // The second skip ends the second item, not the first one again.
    expect(status()).toBe('Skipped Deep work');
  });
});

describe('closing the settings panel over typed text', () => {
  const typeKeystroke = (field: HTMLInputElement, text: string) =>
    act(() => {
      field.value = text;
      field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertText', data: text }));
    });
  const numberFields = () => [...document.querySelectorAll<HTMLInputElement>('.settings-overlay input[type="number"]')];

  it.each([
    ['Ctrl+Alt+c turning compact mode on', {}, 0, '12.5', ['Ctrl+Alt+c'], { edgeMargin: 13, compactMode: true }],
    ['Ctrl+Alt+c turning compact mode off', { compactMode: true }, 0, '5', ['Ctrl+Alt+c'], { edgeMargin: 5, compactMode: false }],
    ['Ctrl+Alt+c over the label length', {}, 1, '3', ['Ctrl+Alt+c'], { compactLabelChars: 4, compactMode: true }],
    ['Escape', {}, 0, '12.5', ['Escape'], { edgeMargin: 13, compactMode: false }],
    ['Escape, then the lock', {}, 0, '12.5', ['Escape', 'Ctrl+k'], { edgeMargin: 13, locked: true }],
    ['Escape, then an edge key', {}, 1, '3', ['Escape', 'Alt+Shift+ArrowLeft'], { compactLabelChars: 4, edge: 'left' }],
  ])('keeps both changes: %s', (_, seeded, fieldIndex, typed, keys, expected) => {
    localStorage.setItem(settingsStorageKey, JSON.stringify(seeded));
    mountApp();
    press(',', { ctrlKey: true });
    const field = numberFields()[fieldIndex];
    field.focus();
    typeKeystroke(field, typed);
    // The first key comes from the field; any later one in the same task from outside it.
    act(() => keys.forEach((key, i) => keydown(key, i === 0 ? field : window)));
    expect(document.querySelector('.settings-overlay')).toBeNull();
    expect(JSON.parse(localStorage.getItem(settingsStorageKey)!)).toMatchObject(expected);
  });
});

describe('compact mode and overlays', () => {
  it('docks compact only while no overlay is open', async () => {
    const host = installFakeHost();
    mountApp();
    await settle();
    press('c', { ctrlKey: true, altKey: true });
    await settle();
    expect(find(document, 'main.app-shell').dataset.compact).toBe('true');
    expect(status()).toBe('Compact mode enabled');
    press(',', { ctrlKey: true });
    await settle();
    expect(find(document, 'main.app-shell').dataset.compact).toBe('false');
    press('Escape');
    await settle();
    expect(find(document, 'main.app-shell').dataset.compact).toBe('true');
    expect(host.named('dock_window').map((a) => a.compactMode)).toEqual([false, true, false, true]);
  });

  it('acts on the latest settings from a handler made earlier', () => {
    mountApp();
    press('c', { ctrlKey: true, altKey: true });
    press('c', { ctrlKey: true, altKey: true });
    expect(status()).toBe('Compact mode disabled');
    expect(find(document, 'main.app-shell').dataset.compact).toBe('false');
    expect(JSON.parse(localStorage.getItem(settingsStorageKey)!).compactMode).toBe(false);
  });
});

describe('window failures', () => {
  it('keeps the dock failure text after a later successful request and after the timers', async () => {
    const host: FakeHost = installFakeHost();
    host.answer = async (command) => {
      if (command === 'dock_window') throw 'unsupported edge: middle';
      return command === 'shell|event|listen' ? 1 : null;
    };
    mountApp();
    await settle();
    expect(status()).toBe('Could not dock the window');
    host.answer = async () => null;
    press('ArrowLeft', { altKey: true, shiftKey: true });
    await settle();
    act(() => {
      vi.advanceTimersByTime(5000);
    });
    expect(host.named('dock_window').at(-1)?.edge).toBe('left');
    expect(document.documentElement.getAttribute('data-edge')).toBe('left');
    expect(status()).toBe('Could not dock the window');
  });

  it('shows the level failure text', async () => {
    const host = installFakeHost();
    host.answer = async (command) => {
      if (command === 'set_always_on_top') throw 'no window';
      return null;
    };
    mountApp();
    await settle();
    expect(status()).toBe('Could not change window level');
  });

  it('announces a failed close with the host error text', async () => {
    const host = installFakeHost();
    host.answer = async (command) => {
      if (command === 'shell|window|close') throw 'window is gone';
      return null;
    };
    mountApp();
    click(find(document, '[aria-label="Close Lumivane"]'));
    await settle();
    expect(status()).toBe('Could not close the window: window is gone');
    act(() => {
      vi.advanceTimersByTime(2400);
    });
    expect(status()).toBe('Ready');
  });
});
