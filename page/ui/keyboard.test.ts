import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseAgenda } from '../engine/agenda.ts';
import { defaultSettings, type HudSettings } from '../engine/storage.ts';
import { handleKeyDown, isTypingTarget, type KeyboardContext, type OverlayKind } from './keyboard.ts';

interface State {
  editingIndex?: number | null;
  selectedIndex?: number;
  openOverlay?: OverlayKind | null;
  promptIndex?: number | null;
  locked?: boolean;
  text?: string;
}

function makeContext(state: State = {}) {
  const settings: HudSettings = { ...defaultSettings, locked: state.locked ?? false };
  const context = {
    editingIndex: state.editingIndex ?? null,
    items: { current: parseAgenda(state.text ?? 'A 5m\nB 5m\nC 5m') },
    selectedIndex: { current: state.selectedIndex ?? 1 },
    settings: { current: settings },
    openOverlay: { current: state.openOverlay ?? null },
    promptIndex: { current: state.promptIndex ?? null },
    setOpenOverlay: vi.fn(),
    setEditingIndex: vi.fn(),
    setPromptIndex: vi.fn(),
    setSettings: vi.fn(),
    toggleClock: vi.fn(),
    toggleCompact: vi.fn(),
    focusSegment: vi.fn(),
    operations: {
      addItem: vi.fn(),
      duplicateSelected: vi.fn(),
      restartTimeline: vi.fn(),
      moveSelected: vi.fn(),
      removeSelected: vi.fn(),
      adjustItem: vi.fn(),
      skipCurrent: vi.fn(),
      extendCurrent: vi.fn(),
    },
  } satisfies KeyboardContext;
  return context;
}

type Context = ReturnType<typeof makeContext>;

// Every callable of the context, by a short name, for "what was called".
function calls(context: Context): Record<string, unknown[][]> {
  const all: Record<string, unknown[][]> = {};
  const record = (name: string, fn: { mock: { calls: unknown[][] } }) => {
    if (fn.mock.calls.length > 0) all[name] = fn.mock.calls;
  };
  for (const name of ['setOpenOverlay', 'setEditingIndex', 'setPromptIndex', 'setSettings', 'toggleClock', 'toggleCompact', 'focusSegment'] as const) {
    record(name, context[name]);
  }
  for (const [name, fn] of Object.entries(context.operations)) record(name, fn);
  return all;
}

let context: Context;
const listener = (event: KeyboardEvent) => handleKeyDown(event, context);

beforeEach(() => {
  document.body.innerHTML = `
    <button id="plain" type="button">Plain</button>
    <div class="timeline"><div class="timeline-segments">
      <button id="segment" type="button" data-timeline-index="2"><span id="inside">Label</span></button>
    </div></div>
    <input id="input"><textarea id="textarea"></textarea><select id="select"></select>
    <div id="editable" contenteditable="true">x</div><div id="noteditable" contenteditable="false">x</div>`;
  window.addEventListener('keydown', listener);
});

afterEach(() => {
  window.removeEventListener('keydown', listener);
});

function press(init: KeyboardEventInit, targetId?: string, state?: State) {
  context = makeContext(state);
  const target = targetId ? document.getElementById(targetId)! : document.body;
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  target.dispatchEvent(event);
  return { prevented: event.defaultPrevented, calls: calls(context), context };
}

const settingsWith = (change: Partial<HudSettings>) => [[{ ...defaultSettings, ...change }]];

describe('the rows of the key table', () => {
  it.each([
    { name: 'Ctrl+N', init: { key: 'n', ctrlKey: true }, calls: { addItem: [[]] } },
    { name: 'Ctrl+Shift+N', init: { key: 'N', ctrlKey: true, shiftKey: true }, calls: { addItem: [[]] } },
    { name: 'Meta+N', init: { key: 'n', metaKey: true }, calls: { addItem: [[]] } },
    { name: 'Ctrl+D', init: { key: 'd', ctrlKey: true }, calls: { duplicateSelected: [[]] } },
    { name: 'Ctrl+P', init: { key: 'p', ctrlKey: true }, calls: { toggleClock: [[]] } },
    { name: 'Ctrl+R', init: { key: 'r', ctrlKey: true }, calls: { restartTimeline: [[]] } },
    { name: 'Meta+R', init: { key: 'R', metaKey: true }, calls: { restartTimeline: [[]] } },
    { name: 'Ctrl+L', init: { key: 'l', ctrlKey: true }, calls: { focusSegment: [[1]] } },
    { name: 'Ctrl+K', init: { key: 'k', ctrlKey: true }, calls: { setSettings: settingsWith({ locked: true }) } },
    { name: 'Ctrl+,', init: { key: ',', ctrlKey: true }, calls: { setOpenOverlay: [['settings']] } },
    { name: 'Ctrl+ArrowUp', init: { key: 'ArrowUp', ctrlKey: true }, calls: { moveSelected: [[-1]] } },
    { name: 'Ctrl+ArrowDown', init: { key: 'ArrowDown', ctrlKey: true }, calls: { moveSelected: [[1]] } },
    {
      name: 'Ctrl+Alt+Shift+ArrowUp (rows 8 and 9 first)',
      init: { key: 'ArrowUp', ctrlKey: true, altKey: true, shiftKey: true },
      calls: { moveSelected: [[-1]] },
    },
    { name: 'Alt+Shift+ArrowUp', init: { key: 'ArrowUp', altKey: true, shiftKey: true }, calls: { setSettings: settingsWith({ edge: 'top' }) } },
    { name: 'Alt+Shift+ArrowDown', init: { key: 'ArrowDown', altKey: true, shiftKey: true }, calls: { setSettings: settingsWith({ edge: 'bottom' }) } },
    { name: 'Alt+Shift+ArrowLeft', init: { key: 'ArrowLeft', altKey: true, shiftKey: true }, calls: { setSettings: settingsWith({ edge: 'left' }) } },
    { name: 'Alt+Shift+ArrowRight', init: { key: 'ArrowRight', altKey: true, shiftKey: true }, calls: { setSettings: settingsWith({ edge: 'right' }) } },
    {
      name: 'Ctrl+Alt+Shift+ArrowRight',
      init: { key: 'ArrowRight', ctrlKey: true, altKey: true, shiftKey: true },
      calls: { setSettings: settingsWith({ edge: 'right' }) },
    },
    { name: 'Space', init: { key: ' ', code: 'Space' }, calls: { toggleClock: [[]] } },
    { name: 'Ctrl+Space', init: { key: ' ', ctrlKey: true }, calls: { toggleClock: [[]] } },
    { name: 'Delete', init: { key: 'Delete' }, calls: { removeSelected: [[]] } },
    { name: 'Backspace', init: { key: 'Backspace' }, calls: { removeSelected: [[]] } },
    { name: 'ArrowLeft', init: { key: 'ArrowLeft' }, calls: { focusSegment: [[0]] } },
    { name: 'ArrowUp', init: { key: 'ArrowUp' }, calls: { focusSegment: [[0]] } },
    { name: 'Shift+ArrowLeft', init: { key: 'ArrowLeft', shiftKey: true }, calls: { focusSegment: [[0]] } },
    { name: 'Alt+ArrowLeft (no Shift)', init: { key: 'ArrowLeft', altKey: true }, calls: { focusSegment: [[0]] } },
    { name: 'ArrowRight', init: { key: 'ArrowRight' }, calls: { focusSegment: [[2]] } },
    { name: 'ArrowDown', init: { key: 'ArrowDown' }, calls: { focusSegment: [[2]] } },
    { name: 'Home', init: { key: 'Home' }, calls: { focusSegment: [[0]] } },
    { name: 'End', init: { key: 'End' }, calls: { focusSegment: [[2]] } },
    { name: '+', init: { key: '+', code: 'Equal', shiftKey: true }, calls: { adjustItem: [[1, undefined]] } },
    { name: '=', init: { key: '=' }, calls: { adjustItem: [[1, undefined]] } },
    { name: 'NumpadAdd', init: { key: 'Unidentified', code: 'NumpadAdd' }, calls: { adjustItem: [[1, undefined]] } },
    { name: 'Equal by code', init: { key: 'Dead', code: 'Equal' }, calls: { adjustItem: [[1, undefined]] } },
    { name: 'Ctrl+=', init: { key: '=', ctrlKey: true }, calls: { adjustItem: [[1, undefined]] } },
    { name: '-', init: { key: '-' }, calls: { adjustItem: [[-1, undefined]] } },
    { name: '_', init: { key: '_', shiftKey: true }, calls: { adjustItem: [[-1, undefined]] } },
    { name: 'NumpadSubtract', init: { key: 'Unidentified', code: 'NumpadSubtract' }, calls: { adjustItem: [[-1, undefined]] } },
    { name: 'Minus by code', init: { key: 'ß', code: 'Minus' }, calls: { adjustItem: [[-1, undefined]] } },
    { name: 'Ctrl+-', init: { key: '-', ctrlKey: true }, calls: { adjustItem: [[-1, undefined]] } },
    { name: 'S', init: { key: 's' }, calls: { skipCurrent: [[]] } },
    { name: 'Shift+S', init: { key: 'S', shiftKey: true }, calls: { skipCurrent: [[]] } },
    { name: 'Ctrl+S', init: { key: 's', ctrlKey: true }, calls: { skipCurrent: [[]] } },
  ])('$name', ({ init, calls: expected }) => {
    const result = press(init);
    expect(result.calls).toEqual(expected);
    expect(result.prevented).toBe(true);
  });

  it.each([
    { name: 'Enter opens the item editor on the selection', state: {}, calls: { setEditingIndex: [[1]] } },
    { name: 'Enter while locked', state: { locked: true }, calls: {} },
    { name: 'Enter without an item at the selection', state: { selectedIndex: 3 }, calls: {} },
    { name: 'Enter with an empty agenda', state: { text: '', selectedIndex: 0 }, calls: {} },
  ])('$name leaves the default alone', ({ state, calls: expected }) => {
    const result = press({ key: 'Enter' }, undefined, state);
    expect(result.calls).toEqual(expected);
    expect(result.prevented).toBe(false);
  });

  it('Enter on a focused command button opens the editor and lets the button act', () => {
    const result = press({ key: 'Enter' }, 'plain');
    expect(result.calls).toEqual({ setEditingIndex: [[1]] });
    expect(result.prevented).toBe(false);
  });

  it.each([
    { name: 'a letter without a row', init: { key: 'x' } },
    { name: 'a digit without a prompt', init: { key: '2' } },
    { name: 'Ctrl+X', init: { key: 'x', ctrlKey: true } },
    { name: 'Tab', init: { key: 'Tab' } },
    { name: 'Alt+N (Ctrl rows need Ctrl)', init: { key: 'n', altKey: true } },
    { name: 'PageDown', init: { key: 'PageDown' } },
  ])('$name does nothing and leaves the default alone', ({ init }) => {
    const result = press(init);
    expect(result.calls).toEqual({});
    expect(result.prevented).toBe(false);
  });

  it('Alt+Shift+ArrowLeft keeps the other settings', () => {
    const { context: ctx } = press({ key: 'ArrowLeft', altKey: true, shiftKey: true }, undefined, { locked: true });
    expect(ctx.setSettings).toHaveBeenCalledWith({ ...defaultSettings, locked: true, edge: 'left' });
  });

  it('Ctrl+K turns the lock off again', () => {
    const { context: ctx } = press({ key: 'k', ctrlKey: true }, undefined, { locked: true });
    expect(ctx.setSettings).toHaveBeenCalledWith({ ...defaultSettings, locked: false });
  });
});

describe('the segment that holds the focus', () => {
  it.each([
    { target: 'segment', init: { key: '+' }, calls: { adjustItem: [[1, 2]] } },
    { target: 'inside', init: { key: '-' }, calls: { adjustItem: [[-1, 2]] } },
    { target: 'plain', init: { key: '+' }, calls: { adjustItem: [[1, undefined]] } },
  ])('$init.key on #$target', ({ target, init, calls: expected }) => {
    expect(press(init, target).calls).toEqual(expected);
  });
});

describe('the prompt keys', () => {
  it.each([
    ['1', 3],
    ['2', 5],
    ['3', 10],
    ['4', 15],
  ])('%s extends by %i minutes while the prompt is set', (key, minutes) => {
    const result = press({ key }, undefined, { promptIndex: 0 });
    expect(result.calls).toEqual({ extendCurrent: [[minutes]] });
    expect(result.prevented).toBe(true);
  });

  it.each([
    { name: 'Ctrl+1', init: { key: '1', ctrlKey: true } },
    { name: 'Alt+Shift+4', init: { key: '4', altKey: true, shiftKey: true } },
  ])('$name extends whatever the modifiers', ({ init }) => {
    expect(press(init, undefined, { promptIndex: 2 }).calls).toHaveProperty('extendCurrent');
  });

  it('5 is no prompt choice; S still skips while the prompt shows', () => {
    expect(press({ key: '5' }, undefined, { promptIndex: 0 }).calls).toEqual({});
    expect(press({ key: 's' }, undefined, { promptIndex: 0 }).calls).toEqual({ skipCurrent: [[]] });
  });
});

describe('busy: typing targets, overlays and the item editor', () => {
  const keys = [
    { key: 's' },
    { key: '2' },
    { key: ' ' },
    { key: 'Backspace' },
    { key: 'Enter' },
    { key: 'n', ctrlKey: true },
    { key: 'k', ctrlKey: true },
    { key: 'ArrowLeft' },
    { key: '+' },
  ];

  it.each(['input', 'textarea', 'select', 'editable'])('in #%s only the text changes', (target) => {
    for (const init of keys) {
      const result = press(init, target, { promptIndex: 0 });
      expect(result.calls, init.key).toEqual({});
      expect(result.prevented, init.key).toBe(false);
    }
  });

  it.each([
    { name: 'an overlay', state: { openOverlay: 'settings' as const, promptIndex: 0 } },
    { name: 'the item editor', state: { editingIndex: 1, promptIndex: 0 } },
    { name: 'an item editor index past the end', state: { editingIndex: 9 } },
  ])('with $name open nothing more runs', ({ state }) => {
    for (const init of keys) {
      const result = press(init, undefined, state);
      expect(result.calls, init.key).toEqual({});
      expect(result.prevented, init.key).toBe(false);
    }
  });

  it('contenteditable "false" is no typing target', () => {
    expect(isTypingTarget(document.getElementById('noteditable'))).toBe(false);
    expect(press({ key: 's' }, 'noteditable').calls).toEqual({ skipCurrent: [[]] });
  });

  it.each([
    { where: 'in a text field', target: 'textarea', state: {} },
    { where: 'with the settings open', target: undefined, state: { openOverlay: 'settings' as const } },
    { where: 'with the item editor open', target: undefined, state: { editingIndex: 0 } },
  ])('Ctrl+E and Ctrl+Alt+C still work $where', ({ target, state }) => {
    const edit = press({ key: 'e', ctrlKey: true }, target, state);
    expect(edit.calls).toEqual({ setOpenOverlay: [['agenda']] });
    expect(edit.prevented).toBe(true);
    const compact = press({ key: 'c', ctrlKey: true, altKey: true }, target, state);
    expect(compact.calls).toEqual({ toggleCompact: [[]] });
    expect(compact.prevented).toBe(true);
  });

  it('Ctrl+E while locked cancels the default and opens nothing', () => {
    const result = press({ key: 'E', metaKey: true, shiftKey: true }, undefined, { locked: true });
    expect(result.calls).toEqual({});
    expect(result.prevented).toBe(true);
  });

  it('Ctrl+C alone is left to the browser', () => {
    const result = press({ key: 'c', ctrlKey: true });
    expect(result.calls).toEqual({});
    expect(result.prevented).toBe(false);
  });
});

describe('a key already handled', () => {
  it('is ignored when its default was cancelled before the window saw it', () => {
    const segment = document.getElementById('segment')!;
    const cancel = (event: Event) => event.preventDefault();
    segment.addEventListener('keydown', cancel);
    for (const init of [{ key: 'Enter' }, { key: 'Escape' }, { key: 'e', ctrlKey: true }, { key: 's' }]) {
      const result = press(init, 'segment', { promptIndex: 0 });
      expect(result.calls, init.key).toEqual({});
    }
    segment.removeEventListener('keydown', cancel);
  });
});

describe('Escape', () => {
  it.each([
    { name: 'closes an overlay', state: { openOverlay: 'agenda' as const } },
    { name: 'closes the item editor', state: { editingIndex: 0 } },
    { name: 'dismisses the prompt', state: { promptIndex: 1 } },
  ])('$name and keeps the focus where it is', ({ state }) => {
    const segment = document.getElementById('segment')!;
    segment.focus();
    const result = press({ key: 'Escape' }, 'segment', state);
    expect(result.calls).toEqual({ setOpenOverlay: [[null]], setEditingIndex: [[null]], setPromptIndex: [[null]] });
    expect(result.prevented).toBe(false);
    expect(document.activeElement).toBe(segment);
  });

  it('with nothing open takes the focus off the segment of the target and changes nothing else', () => {
    const segment = document.getElementById('segment')!;
    segment.focus();
    const result = press({ key: 'Escape', shiftKey: true, ctrlKey: true }, 'inside');
    expect(document.activeElement).not.toBe(segment);
    expect(result.calls).toEqual({ setOpenOverlay: [[null]], setEditingIndex: [[null]], setPromptIndex: [[null]] });
    expect(result.prevented).toBe(false);
  });

  it('with nothing open leaves a focused field outside the timeline alone, and also acts in it', () => {
    const input = document.getElementById('input')!;
    input.focus();
    const result = press({ key: 'Escape' }, 'input', { openOverlay: 'settings' });
    expect(result.calls).toHaveProperty('setOpenOverlay', [[null]]);
    press({ key: 'Escape' }, 'input');
    expect(document.activeElement).toBe(input);
  });
});
