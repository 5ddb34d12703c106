import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { parseAgenda } from '../engine/agenda.ts';
import { positionAt } from '../engine/position.ts';
import { defaultSettings } from '../engine/settings.ts';
import { clampIndex, createEditOperations, type EditOperations } from './editOperations.ts';

interface Options {
  elapsed?: number;
  selected?: number;
  locked?: boolean;
  editing?: number | null;
  prompt?: number | null;
}

// A stand-in for App: the text is the only source of the items, and the
// reference always reads the latest state, as App's do after each render.
function fixture(text: string, options: Options = {}) {
  const state = {
    text,
    elapsed: options.elapsed ?? 0,
    selected: options.selected ?? 0,
    editing: options.editing ?? null,
    prompt: options.prompt ?? (null as number | null),
    messages: [] as string[],
    restarts: 0,
    focused: [] as number[],
    promptedKeys: new Set(['0:item-0-x']),
  };
  const items = () => parseAgenda(state.text);
  const position = () => positionAt(items(), state.elapsed);
  const settings = { ...defaultSettings, locked: options.locked ?? false };
  const ops: EditOperations = createEditOperations({
    latest: {
      get current() {
        return { items: items(), position: position(), selectedIndex: state.selected, settings, editingIndex: state.editing };
      },
    },
    promptedKeys: { current: state.promptedKeys },
    setAgendaText: (value) => { state.text = value; },
    setSelectedIndex: (index) => { state.selected = index; },
    setEditingIndex: (index) => { state.editing = index; },
    setPromptIndex: (index) => { state.prompt = index; },
    clock: {
      setElapsedSeconds: (seconds) => { state.elapsed = seconds; },
      restart: () => { state.restarts++; state.elapsed = 0; },
    },
    announce: (message) => { state.messages.push(message); },
    focusSegment: (index) => { state.focused.push(index); },
  });
  return { state, ops, items, position };
}

describe('clampIndex', () => {
  it.each([
    [3, 5, 3],
    [-1, 5, 0],
    [9, 5, 4],
    [0, 0, 0],
    [-1, 0, 0],
    [2, 0, 0],
  ])('clamps %i to a list of %i: %i', (index, count, expected) => {
    expect(clampIndex(index, count)).toBe(expected);
  });
});

describe('duration changes on the agenda text', () => {
  it.each([
    {
      name: 'a note line goes with the first edit',
      text: 'Notes\nIntro 5m',
      run: (ops: EditOperations) => ops.adjustItem(1),
      text2: 'Intro 6m',
      message: 'Intro is now 6m',
    },
    {
      name: 'two items on one line become two lines',
      text: 'Intro 90 min - Wrap 5m',
      run: (ops: EditOperations) => ops.adjustItem(1),
      text2: 'Intro 1h 31m\nWrap 5m',
      message: 'Intro is now 1h 31m',
    },
    {
      name: 'a 30-second item shortens to 1 second',
      text: 'Quick 30s\nNext 5m',
      run: (ops: EditOperations) => ops.adjustItem(-1),
      text2: 'Quick 1s\nNext 5m',
      message: 'Quick is now 1s',
    },
    {
      name: 'list markers and written forms are normalised',
      text: '- Intro 0.5s\n\n1. Demo 2 hours 5 min\nWrap 0m',
      run: (ops: EditOperations) => ops.adjustItem(1, 1),
      text2: 'Intro 1s\nDemo 2h 6m',
      message: 'Demo is now 2h 6m',
    },
    {
      name: 'extending names the minutes',
      text: 'Intro 5m\nWrap 5m',
      run: (ops: EditOperations) => ops.extendCurrent(15),
      text2: 'Intro 20m\nWrap 5m',
      message: 'Extended Intro by 15 minutes',
    },
  ])('$name', ({ text, run, text2, message }) => {
    const { state, ops } = fixture(text, { prompt: 0 });
    run(ops);
    expect(state.text).toBe(text2);
    expect(state.messages).toEqual([message]);
    expect(state.prompt).toBeNull();
  });

  it('refuses to shorten a 1-second item and leaves text and prompt alone', () => {
    const { state, ops } = fixture('Quick 30s', { prompt: 0 });
    ops.adjustItem(-1);
    expect(state.text).toBe('Quick 1s');
    expect(state.messages).toEqual(['Quick is now 1s']);
    state.prompt = 0;
    ops.adjustItem(-1);
    expect(state.text).toBe('Quick 1s');
    expect(state.messages.at(-1)).toBe('Quick cannot be shortened further');
    expect(state.prompt).toBe(0);
  });

  it('selects the adjusted item only when an index is given', () => {
    const { state, ops } = fixture('A 5m\nB 5m\nC 5m', { selected: 2 });
    ops.adjustItem(1);
    expect(state.selected).toBe(2);
    expect(state.text).toBe('A 6m\nB 5m\nC 5m');
    ops.adjustItem(-1, 1);
    expect(state.selected).toBe(1);
    expect(state.text).toBe('A 6m\nB 4m\nC 5m');
  });

  it('extending selects the current item', () => {
    const { state, ops } = fixture('A 5m\nB 5m', { elapsed: 400, selected: 0 });
    ops.extendCurrent(3);
    expect(state.text).toBe('A 5m\nB 8m');
    expect(state.selected).toBe(1);
  });

  it.each([
    ['extendCurrent', (ops: EditOperations) => ops.extendCurrent(5)],
    ['adjustItem without index', (ops: EditOperations) => ops.adjustItem(1)],
    ['adjustItem past the end', (ops: EditOperations) => ops.adjustItem(1, 3)],
    ['skipCurrent', (ops: EditOperations) => ops.skipCurrent()],
  ])('%s does nothing and says nothing without a target', (_, run) => {
    const { state, ops } = fixture('Only notes here', { prompt: 1 });
    run(ops);
    expect(state.text).toBe('Only notes here');
    expect(state.messages).toEqual([]);
    expect(state.prompt).toBe(1);
  });
});

describe('edits before the current item keep the elapsed value', () => {
  // A of 300 s and B of 600 s, 360 s elapsed: B is current, 60 s in.
  const text = 'A 5m\nB 10m';

  it.each([
    {
      name: 'duplicating A makes the copy current, 60 s in',
      run: (ops: EditOperations) => ops.duplicateSelected(),
      text2: 'A 5m\nA 5m\nB 10m',
      selected: 1,
      current: 1,
      currentLabel: 'A',
      into: 60,
      message: 'Duplicated A',
    },
    {
      name: 'removing A makes B current, 360 s in',
      run: (ops: EditOperations) => ops.removeSelected(),
      text2: 'B 10m',
      selected: 0,
      current: 0,
      currentLabel: 'B',
      into: 360,
      message: 'Removed A',
    },
    {
      name: 'shortening A moves B to 240 s, 120 s in',
      run: (ops: EditOperations) => ops.adjustItem(-1, 0),
      text2: 'A 4m\nB 10m',
      selected: 0,
      current: 1,
      currentLabel: 'B',
      into: 120,
      message: 'A is now 4m',
    },
  ])('$name', ({ run, text2, selected, current, currentLabel, into, message }) => {
    const { state, ops, items, position } = fixture(text, { elapsed: 360, selected: 0 });
    run(ops);
    expect(state.text).toBe(text2);
    expect(state.elapsed).toBe(360);
    expect(state.selected).toBe(selected);
    expect(position().currentIndex).toBe(current);
    expect(items()[current].label).toBe(currentLabel);
    expect(position().currentElapsedSeconds).toBe(into);
    expect(state.messages).toEqual([message]);
  });
});

describe('skip and restart', () => {
  it('skips to the end of the current item, leaving the text and the selection', () => {
    const { state, ops, position } = fixture('A 5m\nB 10m', { elapsed: 100, selected: 1, prompt: 0 });
    ops.skipCurrent();
    expect(state.elapsed).toBe(300);
    expect(position().currentIndex).toBe(1);
    expect(position().currentElapsedSeconds).toBe(0);
    expect(state.text).toBe('A 5m\nB 10m');
    expect(state.selected).toBe(1);
    expect(state.prompt).toBeNull();
    expect(state.messages).toEqual(['Skipped A']);
  });

  it('skipping the last item completes the timeline, and skipping again repeats it', () => {
    const { state, ops, position } = fixture('A 5m\nB 10m', { elapsed: 400 });
    ops.skipCurrent();
    expect(state.elapsed).toBe(900);
    expect(position().isComplete).toBe(true);
    ops.skipCurrent();
    expect(state.elapsed).toBe(900);
    expect(state.messages).toEqual(['Skipped B', 'Skipped B']);
  });

  it('restart forgets every prompted key, closes the prompt and stops the clock at 0', () => {
    const { state, ops } = fixture('A 5m', { elapsed: 120, prompt: 0 });
    ops.restartTimeline();
    expect(state.promptedKeys.size).toBe(0);
    expect(state.prompt).toBeNull();
    expect(state.restarts).toBe(1);
    expect(state.elapsed).toBe(0);
    expect(state.text).toBe('A 5m');
    expect(state.messages).toEqual(['Timeline restarted']);
  });
});

describe('list operations', () => {
  beforeEach(() => {
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      callback(0);
      return 1;
    });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it('removing the only item leaves an empty text, selection 0 and the clock at 0', () => {
    const { state, ops, position } = fixture('Solo 5m', { elapsed: 100 });
    ops.removeSelected();
    expect(state.text).toBe('');
    expect(state.selected).toBe(0);
    expect(position().elapsedSeconds).toBe(0);
    expect(state.messages).toEqual(['Removed Solo']);
  });

  it.each([
    [0, 'B 5m\nC 5m', 0],
    [1, 'A 5m\nC 5m', 0],
    [2, 'A 5m\nB 5m', 1],
  ])('removing item %i selects the one before it', (selected, text2, selected2) => {
    const { state, ops } = fixture('A 5m\nB 5m\nC 5m', { selected });
    ops.removeSelected();
    expect(state.text).toBe(text2);
    expect(state.selected).toBe(selected2);
  });

  it.each([
    { name: 'the first item up', selected: 0, direction: -1 as const },
    { name: 'the last item down', selected: 2, direction: 1 as const },
    { name: 'with no item selected', selected: 3, direction: -1 as const },
  ])('moving $name does nothing', ({ selected, direction }) => {
    const text = 'A 5m\n\nB 5m\nC 5m';
    const { state, ops } = fixture(text, { selected });
    ops.moveSelected(direction);
    expect(state.text).toBe(text);
    expect(state.selected).toBe(selected);
    expect(state.focused).toEqual([]);
  });

  it('moving swaps with the neighbour, selects the moved item and focuses it', () => {
    const { state, ops } = fixture('A 5m\nB 6m\nC 7m', { selected: 1 });
    ops.moveSelected(1);
    expect(state.text).toBe('A 5m\nC 7m\nB 6m');
    expect(state.selected).toBe(2);
    expect(state.focused).toEqual([2]);
    ops.moveSelected(-1);
    ops.moveSelected(-1);
    expect(state.text).toBe('B 6m\nA 5m\nC 7m');
    expect(state.focused).toEqual([2, 1, 0]);
    expect(state.messages).toEqual([]);
  });

  it('adding while the clock runs appends a new item and opens the editor on it', () => {
    const { state, ops } = fixture('A 5m\nB 5m', { elapsed: 200, selected: 0 });
    ops.addItem();
    expect(state.text).toBe('A 5m\nB 5m\nNew item 5m');
    expect(state.selected).toBe(2);
    expect(state.editing).toBe(2);
    expect(state.elapsed).toBe(200);
    expect(state.messages).toEqual([]);
  });

  it('adding to an empty agenda makes the first item', () => {
    const { state, ops } = fixture('');
    ops.addItem();
    expect(state.text).toBe('New item 5m');
    expect(state.editing).toBe(0);
  });

  it.each([
    ['duplicate', (ops: EditOperations) => ops.duplicateSelected()],
    ['remove', (ops: EditOperations) => ops.removeSelected()],
  ])('%s does nothing without an item at the selection', (_, run) => {
    const { state, ops } = fixture('A 5m', { selected: 4 });
    run(ops);
    expect(state.text).toBe('A 5m');
    expect(state.messages).toEqual([]);
  });

  it('list operations leave the prompt alone', () => {
    const { state, ops } = fixture('A 5m\nB 5m', { prompt: 0 });
    ops.duplicateSelected();
    ops.moveSelected(1);
    ops.removeSelected();
    ops.addItem();
    expect(state.prompt).toBe(0);
  });
});

describe('item save', () => {
  it.each([
    { text: 'Run 3m', label: 'Run 5m', seconds: 600, text2: 'Run 5m 10m', items: [['Run', 900]] },
    { text: 'A 5m\nB 5m', label: '-', seconds: 300, text2: '- 5m\nB 5m', items: [['B', 300]] },
    { text: 'A 5m\nB 5m', label: 'A - B', seconds: 300, text2: 'A - B 5m\nB 5m', items: [['B', 300], ['B', 300]] },
    { text: 'A 5m\nB 5m', label: 'Renamed', seconds: 90, text2: 'Renamed 1m 30s\nB 5m', items: [['Renamed', 90], ['B', 300]] },
  ])('saving $label with $seconds s', ({ text, label, seconds, text2, items: expected }) => {
    const { state, ops, items } = fixture(text, { editing: 0, selected: 1 });
    ops.saveItem(label, seconds);
    expect(state.text).toBe(text2);
    expect(items().map((item) => [item.label, item.durationSeconds])).toEqual(expected);
    expect(state.selected).toBe(0);
    expect(state.editing).toBeNull();
    expect(state.messages).toEqual(['Item updated']);
  });
});

describe('the editing lock', () => {
  beforeEach(() => {
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => {
      callback(0);
      return 1;
    });
  });
  afterEach(() => {
    vi.unstubAllGlobals();
  });

  it.each([
    ['removeSelected', (ops: EditOperations) => ops.removeSelected()],
    ['duplicateSelected', (ops: EditOperations) => ops.duplicateSelected()],
    ['moveSelected up', (ops: EditOperations) => ops.moveSelected(-1)],
    ['moveSelected down', (ops: EditOperations) => ops.moveSelected(1)],
    ['addItem', (ops: EditOperations) => ops.addItem()],
  ])('refuses %s silently', (_, run) => {
    const { state, ops } = fixture('A 5m\nB 5m\nC 5m', { locked: true, selected: 1 });
    run(ops);
    expect(state.text).toBe('A 5m\nB 5m\nC 5m');
    expect(state.selected).toBe(1);
    expect(state.editing).toBeNull();
    expect(state.focused).toEqual([]);
    expect(state.messages).toEqual([]);
  });

  it.each([
    ['+1 min', (ops: EditOperations) => ops.adjustItem(1), 'A 6m\nB 5m', 'A is now 6m'],
    ['−1 min', (ops: EditOperations) => ops.adjustItem(-1), 'A 4m\nB 5m', 'A is now 4m'],
    ['a prompt button', (ops: EditOperations) => ops.extendCurrent(10), 'A 15m\nB 5m', 'Extended A by 10 minutes'],
    ['Skip', (ops: EditOperations) => ops.skipCurrent(), 'A 5m\nB 5m', 'Skipped A'],
    ['Restart', (ops: EditOperations) => ops.restartTimeline(), 'A 5m\nB 5m', 'Timeline restarted'],
  ])('leaves %s working', (_, run, text2, message) => {
    const { state, ops } = fixture('A 5m\nB 5m', { locked: true });
    run(ops);
    expect(state.text).toBe(text2);
    expect(state.messages).toEqual([message]);
  });
});
