// The shell's dialogs and the keyboard focus, in the whole shell (jsdom): what
// is inert, where the focus goes as a dialog shows, and when.
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from './App.tsx';
import { click, find, mount, typeInto, type Mounted } from '../tests/unit-support/overlayTestDom.ts';

let view: Mounted | undefined;
beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame'] });
  view = mount(<App />);
});
afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.useRealTimers();
});

function keydown(key: string, init: KeyboardEventInit = {}, target: EventTarget = document.activeElement ?? window): void {
  act(() => {
    target.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  });
}

/** Lets the shell see the change (its observer's turn), then the focus move's timer run. */
async function drawn(): Promise<void> {
  await act(async () => {
    await Promise.resolve();
  });
  act(() => {
    vi.runOnlyPendingTimers();
  });
}

/** The shell's children, each by its class, with "(inert)" where it is inert. */
const shellChildren = () =>
  [...find(document, 'main.app-shell').children].map((child) => `${child.classList[child.classList.length - 1]}${child.hasAttribute('inert') ? ' (inert)' : ''}`);

const focused = () => document.activeElement;
const label = () => find<HTMLInputElement>(document, '.item-form input');
const editAgenda = () => find<HTMLButtonElement>(document, '[aria-label="Edit agenda"]');

describe('opening a dialog', () => {
  it.each([
    ['the agenda editor', () => keydown('e', { ctrlKey: true }), ['hud (inert)', 'editor-overlay', 'sr-status'], '.agenda-input'],
    ['the settings panel', () => keydown(',', { ctrlKey: true }), ['hud (inert)', 'settings-overlay', 'sr-status'], '.settings-overlay'],
    ['the item editor', () => keydown('Enter'), ['hud (inert)', 'item-overlay', 'sr-status'], '.item-form input'],
  ])('%s: what lies behind is inert and the focus goes in', async (_name, open, children, target) => {
    expect(shellChildren()).toEqual(['hud', 'sr-status']);
    open();
    await drawn();
    expect(shellChildren()).toEqual(children);
    expect(focused()).toBe(find(document, target));
    keydown('Escape');
    await drawn();
    expect(shellChildren()).toEqual(['hud', 'sr-status']);
  });

  it('the item editor opens with the whole label selected in the focused label field', async () => {
    keydown('Enter');
    await drawn();
    expect(label().value).toBe('Welcome & context');
    expect(focused()).toBe(label());
    expect([label().selectionStart, label().selectionEnd]).toEqual([0, 'Welcome & context'.length]);
  });

  it('one key that opens both leaves the focus in the item editor, with the agenda editor inert under it', async () => {
    editAgenda().focus();
    // Enter's rule opens the item editor, then the button's own action the agenda editor.
    keydown('Enter');
    click(editAgenda());
    await drawn();
    expect(shellChildren()).toEqual(['hud (inert)', 'editor-overlay (inert)', 'item-overlay', 'sr-status']);
    expect(focused()).toBe(label());
    expect([label().selectionStart, label().selectionEnd]).toEqual([0, 'Welcome & context'.length]);
  });

  it('the focus moves once the opening event is over, or first thing at the next key press', async () => {
    editAgenda().focus();
    keydown('Enter');
    // The key's keypress is still to come: it must reach the button, not the new field.
    await act(async () => {
      await Promise.resolve();
    });
    expect(focused()).toBe(editAgenda());
    // The next key finds the focus in the label field before anything handles it.
    let reached: Element | null = null;
    const record = () => (reached = document.activeElement);
    window.addEventListener('keydown', record);
    keydown('I', {}, editAgenda());
    window.removeEventListener('keydown', record);
    expect(reached).toBe(label());
  });

  it('an item editor started afresh on another item takes the focus, with its label selected', async () => {
    keydown('Enter');
    await drawn();
    act(() => {
      find(document, '.timeline-segment[data-timeline-index="2"]').dispatchEvent(new MouseEvent('dblclick', { bubbles: true }));
    });
    await drawn();
    expect(label().value).toBe('Review');
    expect(focused()).toBe(label());
    expect([label().selectionStart, label().selectionEnd]).toEqual([0, 'Review'.length]);
  });
});

describe('closing a dialog', () => {
  it('the focus goes back to what had it before, else into the dialog left on top', async () => {
    editAgenda().focus();
    keydown('Enter');
    click(editAgenda());
    await drawn();
    click(find(document, '[aria-label="Close item editor"]'));
    await drawn();
    expect(shellChildren()).toEqual(['hud (inert)', 'editor-overlay', 'sr-status']);
    expect(focused()).toBe(find(document, '.agenda-input'));
    keydown('Escape');
    await drawn();
    expect(focused()).toBe(editAgenda());
  });

  it('opened from a segment, it goes back to the selected one, which keeps the selection', async () => {
    const segment = (index: number) => find(document, `.timeline-segment[data-timeline-index="${index}"]`);
    act(() => segment(1).focus());
    keydown('n', { ctrlKey: true });
    await drawn();
    expect(label().value).toBe('New item');
    keydown('Escape');
    await drawn();
    expect(focused()).toBe(segment(4));
    expect(segment(4).getAttribute('aria-selected')).toBe('true');
  });

  it('nothing had it before: nothing has it after', async () => {
    keydown(',', { ctrlKey: true }, window);
    await drawn();
    expect(focused()).toBe(find(document, '.settings-overlay'));
    keydown('Escape');
    await drawn();
    expect(focused()).toBe(document.body);
  });

  it('what had it is gone: the selected segment gets it', async () => {
    const segment = (index: number) => find(document, `.timeline-segment[data-timeline-index="${index}"]`);
    act(() => segment(3).focus());
    keydown('e', { ctrlKey: true });
    await drawn();
    typeInto(find<HTMLTextAreaElement>(document, '.agenda-input'), 'A 5m\nB 5m\nC 5m');
    keydown('Escape');
    await drawn();
    expect(focused()).toBe(segment(2));
  });
});
