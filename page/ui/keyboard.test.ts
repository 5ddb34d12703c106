import { describe, expect, it } from 'vitest';
import { parseAgenda } from '../engine/agenda.ts';
import { defaultSettings, type HudSettings } from '../engine/settings.ts';
import { keyOutcome, type KeyEffect, type KeyOutcome, type KeyPress, type KeySnapshot } from './keyboard.ts';
import type { OverlayKind } from './pageSnapshot.ts';

interface State {
  editingIndex?: number | null;
  selectedIndex?: number;
  openOverlay?: OverlayKind | null;
  promptIndex?: number | null;
  locked?: boolean;
  text?: string;
}

function snapshot(state: State = {}): KeySnapshot {
  return {
    items: parseAgenda(state.text ?? 'A 5m\nB 5m\nC 5m'),
    selectedIndex: state.selectedIndex ?? 1,
    settings: { ...defaultSettings, locked: state.locked ?? false },
    openOverlay: state.openOverlay ?? null,
    editingIndex: state.editingIndex ?? null,
    promptIndex: state.promptIndex ?? null,
  };
}

/** A press on the page's body unless it says otherwise. */
type Press = Partial<KeyPress> & { key: string };

function outcome(press: Press, state?: State): KeyOutcome {
  const full: KeyPress = {
    code: '',
    ctrlKey: false,
    metaKey: false,
    altKey: false,
    shiftKey: false,
    defaultPrevented: false,
    typing: false,
    segmentIndex: undefined,
    ...press,
  };
  return keyOutcome(full, snapshot(state));
}

const cancelled = (...effects: KeyEffect[]): KeyOutcome => ({ cancel: true, effects });
const leftAlone: KeyOutcome = { cancel: false, effects: [] };
const settingsWith = (change: Partial<HudSettings>): KeyEffect => ({
  type: 'setSettings',
  settings: { ...defaultSettings, ...change },
});
const focus = (index: number): KeyEffect => ({ type: 'focusSegment', index });
const adjust = (deltaMinutes: number, index?: number): KeyEffect => ({ type: 'adjustItem', deltaMinutes, index });
const closeAll: KeyEffect = { type: 'closeAll' };
const blurSegment: KeyEffect = { type: 'blurSegment' };

describe('the rows of the key table', () => {
  it.each<{ name: string; press: Press; effect: KeyEffect }>([
    { name: 'Ctrl+N', press: { key: 'n', ctrlKey: true }, effect: { type: 'addItem' } },
    { name: 'Ctrl+Shift+N', press: { key: 'N', ctrlKey: true, shiftKey: true }, effect: { type: 'addItem' } },
    { name: 'Meta+N', press: { key: 'n', metaKey: true }, effect: { type: 'addItem' } },
    { name: 'Ctrl+D', press: { key: 'd', ctrlKey: true }, effect: { type: 'duplicateSelected' } },
    { name: 'Ctrl+P', press: { key: 'p', ctrlKey: true }, effect: { type: 'toggleClock' } },
    { name: 'Ctrl+R', press: { key: 'r', ctrlKey: true }, effect: { type: 'restartTimeline' } },
    { name: 'Meta+R', press: { key: 'R', metaKey: true }, effect: { type: 'restartTimeline' } },
    { name: 'Ctrl+L', press: { key: 'l', ctrlKey: true }, effect: focus(1) },
    { name: 'Ctrl+K', press: { key: 'k', ctrlKey: true }, effect: settingsWith({ locked: true }) },
    { name: 'Ctrl+,', press: { key: ',', ctrlKey: true }, effect: { type: 'openOverlay', overlay: 'settings' } },
    { name: 'Ctrl+ArrowUp', press: { key: 'ArrowUp', ctrlKey: true }, effect: { type: 'moveSelected', direction: -1 } },
    { name: 'Ctrl+ArrowDown', press: { key: 'ArrowDown', ctrlKey: true }, effect: { type: 'moveSelected', direction: 1 } },
    {
      name: 'Ctrl+Alt+Shift+ArrowUp (the reorder rows first)',
      press: { key: 'ArrowUp', ctrlKey: true, altKey: true, shiftKey: true },
      effect: { type: 'moveSelected', direction: -1 },
    },
    { name: 'Alt+Shift+ArrowUp', press: { key: 'ArrowUp', altKey: true, shiftKey: true }, effect: settingsWith({ edge: 'top' }) },
    { name: 'Alt+Shift+ArrowDown', press: { key: 'ArrowDown', altKey: true, shiftKey: true }, effect: settingsWith({ edge: 'bottom' }) },
    { name: 'Alt+Shift+ArrowLeft', press: { key: 'ArrowLeft', altKey: true, shiftKey: true }, effect: settingsWith({ edge: 'left' }) },
    { name: 'Alt+Shift+ArrowRight', press: { key: 'ArrowRight', altKey: true, shiftKey: true }, effect: settingsWith({ edge: 'right' }) },
    {
      name: 'Ctrl+Alt+Shift+ArrowRight',
      press: { key: 'ArrowRight', ctrlKey: true, altKey: true, shiftKey: true },
      effect: settingsWith({ edge: 'right' }),
    },
    { name: 'Space', press: { key: ' ', code: 'Space' }, effect: { type: 'toggleClock' } },
    { name: 'Ctrl+Space', press: { key: ' ', ctrlKey: true }, effect: { type: 'toggleClock' } },
    { name: 'Delete', press: { key: 'Delete' }, effect: { type: 'removeSelected' } },
    { name: 'Backspace', press: { key: 'Backspace' }, effect: { type: 'removeSelected' } },
    { name: 'ArrowLeft', press: { key: 'ArrowLeft' }, effect: focus(0) },
    { name: 'ArrowUp', press: { key: 'ArrowUp' }, effect: focus(0) },
    { name: 'Shift+ArrowLeft', press: { key: 'ArrowLeft', shiftKey: true }, effect: focus(0) },
    { name: 'Alt+ArrowLeft (no Shift)', press: { key: 'ArrowLeft', altKey: true }, effect: focus(0) },
    { name: 'ArrowRight', press: { key: 'ArrowRight' }, effect: focus(2) },
    { name: 'ArrowDown', press: { key: 'ArrowDown' }, effect: focus(2) },
    { name: 'Home', press: { key: 'Home' }, effect: focus(0) },
    { name: 'End', press: { key: 'End' }, effect: focus(2) },
    { name: '+', press: { key: '+', code: 'Equal', shiftKey: true }, effect: adjust(1) },
    { name: '=', press: { key: '=' }, effect: adjust(1) },
    { name: 'NumpadAdd', press: { key: 'Unidentified', code: 'NumpadAdd' }, effect: adjust(1) },
    { name: 'Equal by code', press: { key: 'Dead', code: 'Equal' }, effect: adjust(1) },
    { name: 'Ctrl+=', press: { key: '=', ctrlKey: true }, effect: adjust(1) },
    { name: '-', press: { key: '-' }, effect: adjust(-1) },
    { name: '_', press: { key: '_', shiftKey: true }, effect: adjust(-1) },
    { name: 'NumpadSubtract', press: { key: 'Unidentified', code: 'NumpadSubtract' }, effect: adjust(-1) },
    { name: 'Minus by code', press: { key: 'ß', code: 'Minus' }, effect: adjust(-1) },
    { name: 'Ctrl+-', press: { key: '-', ctrlKey: true }, effect: adjust(-1) },
    { name: 'S', press: { key: 's' }, effect: { type: 'skipCurrent' } },
    { name: 'Shift+S', press: { key: 'S', shiftKey: true }, effect: { type: 'skipCurrent' } },
    { name: 'Ctrl+S', press: { key: 's', ctrlKey: true }, effect: { type: 'skipCurrent' } },
  ])('$name', ({ press, effect }) => {
    expect(outcome(press)).toEqual(cancelled(effect));
  });

  it.each<{ name: string; state: State; effects: KeyEffect[] }>([
    {
      name: 'Enter opens the item editor on the selection (a focused button acts as well)',
      state: {},
      effects: [{ type: 'editItem', index: 1 }],
    },
    { name: 'Enter while locked', state: { locked: true }, effects: [] },
    { name: 'Enter without an item at the selection', state: { selectedIndex: 3 }, effects: [] },
    { name: 'Enter with an empty agenda', state: { text: '', selectedIndex: 0 }, effects: [] },
  ])('$name leaves the default alone', ({ state, effects }) => {
    expect(outcome({ key: 'Enter' }, state)).toEqual({ cancel: false, effects });
  });

  it.each<{ name: string; press: Press }>([
    { name: 'a letter without a row', press: { key: 'x' } },
    { name: 'a digit without a prompt', press: { key: '2' } },
    { name: 'Ctrl+X', press: { key: 'x', ctrlKey: true } },
    { name: 'Tab', press: { key: 'Tab' } },
    { name: 'Alt+N (Ctrl rows need Ctrl)', press: { key: 'n', altKey: true } },
    { name: 'PageDown', press: { key: 'PageDown' } },
  ])('$name does nothing and leaves the default alone', ({ press }) => {
    expect(outcome(press)).toEqual(leftAlone);
  });

  it.each<{ name: string; press: Press; state: State; effect: KeyEffect }>([
    {
      name: 'Alt+Shift+ArrowLeft keeps the other settings',
      press: { key: 'ArrowLeft', altKey: true, shiftKey: true },
      state: { locked: true },
      effect: settingsWith({ locked: true, edge: 'left' }),
    },
    { name: 'Ctrl+K turns the lock off again', press: { key: 'k', ctrlKey: true }, state: { locked: true }, effect: settingsWith({ locked: false }) },
  ])('$name', ({ press, state, effect }) => {
    expect(outcome(press, state)).toEqual(cancelled(effect));
  });
});

describe('the segment that holds the focus', () => {
  it.each<{ name: string; press: Press; effect: KeyEffect }>([
    { name: '+ on a segment', press: { key: '+', segmentIndex: 2 }, effect: adjust(1, 2) },
    { name: '- on a segment', press: { key: '-', segmentIndex: 2 }, effect: adjust(-1, 2) },
    { name: '+ outside the segments', press: { key: '+', segmentIndex: undefined }, effect: adjust(1) },
  ])('$name', ({ press, effect }) => {
    expect(outcome(press)).toEqual(cancelled(effect));
  });
});

describe('the prompt keys', () => {
  it.each([
    ['1', 3],
    ['2', 5],
    ['3', 10],
    ['4', 15],
  ])('%s extends by %i minutes while the prompt is set', (key, minutes) => {
    expect(outcome({ key }, { promptIndex: 0 })).toEqual(cancelled({ type: 'extendCurrent', minutes }));
  });

  it.each<{ name: string; press: Press; minutes: number }>([
    { name: 'Ctrl+1', press: { key: '1', ctrlKey: true }, minutes: 3 },
    { name: 'Alt+Shift+4', press: { key: '4', altKey: true, shiftKey: true }, minutes: 15 },
  ])('$name extends whatever the modifiers', ({ press, minutes }) => {
    expect(outcome(press, { promptIndex: 2 })).toEqual(cancelled({ type: 'extendCurrent', minutes }));
  });

  it('5 is no prompt choice; S still skips while the prompt shows', () => {
    expect(outcome({ key: '5' }, { promptIndex: 0 })).toEqual(leftAlone);
    expect(outcome({ key: 's' }, { promptIndex: 0 })).toEqual(cancelled({ type: 'skipCurrent' }));
  });
});

describe('busy: typing targets, overlays and the item editor', () => {
  const keys: Press[] = [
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

  it.each<{ name: string; press: Partial<KeyPress>; state: State }>([
    { name: 'in a text field only the text changes', press: { typing: true }, state: { promptIndex: 0 } },
    { name: 'with an overlay open nothing more runs', press: {}, state: { openOverlay: 'settings', promptIndex: 0 } },
    { name: 'with the item editor open nothing more runs', press: {}, state: { editingIndex: 1, promptIndex: 0 } },
    { name: 'with an item editor index past the end nothing more runs', press: {}, state: { editingIndex: 9 } },
  ])('$name', ({ press, state }) => {
    for (const key of keys) expect(outcome({ ...key, ...press }, state), key.key).toEqual(leftAlone);
  });

  it.each<{ where: string; press: Partial<KeyPress>; state: State }>([
    { where: 'in a text field', press: { typing: true }, state: {} },
    { where: 'with the settings open', press: {}, state: { openOverlay: 'settings' } },
    { where: 'with the item editor open', press: {}, state: { editingIndex: 0 } },
  ])('Ctrl+E and Ctrl+Alt+C still work $where', ({ press, state }) => {
    expect(outcome({ key: 'e', ctrlKey: true, ...press }, state)).toEqual(cancelled({ type: 'openOverlay', overlay: 'agenda' }));
    expect(outcome({ key: 'c', ctrlKey: true, altKey: true, ...press }, state)).toEqual(cancelled({ type: 'toggleCompact' }));
  });

  it('Ctrl+E while locked cancels the default and opens nothing', () => {
    expect(outcome({ key: 'E', metaKey: true, shiftKey: true }, { locked: true })).toEqual(cancelled());
  });

  it('Ctrl+C alone is left to the browser', () => {
    expect(outcome({ key: 'c', ctrlKey: true })).toEqual(leftAlone);
  });
});

describe('a key already handled', () => {
  it.each<Press>([{ key: 'Enter' }, { key: 'Escape' }, { key: 'e', ctrlKey: true }, { key: 's' }])(
    '$key is ignored when its default was cancelled before the window saw it',
    (press) => {
      expect(outcome({ ...press, defaultPrevented: true, segmentIndex: 2 }, { promptIndex: 0 })).toEqual(leftAlone);
    },
  );
});

describe('Escape', () => {
  it.each<{ name: string; state: State }>([
    { name: 'closes an overlay', state: { openOverlay: 'agenda' } },
    { name: 'closes the item editor', state: { editingIndex: 0 } },
    { name: 'dismisses the prompt', state: { promptIndex: 1 } },
  ])('$name and keeps the focus where it is', ({ state }) => {
    expect(outcome({ key: 'Escape', segmentIndex: 2 }, state)).toEqual({ cancel: false, effects: [closeAll] });
  });

  it('with nothing open takes the focus off the segment of the target and changes nothing else', () => {
    expect(outcome({ key: 'Escape', shiftKey: true, ctrlKey: true, segmentIndex: 2 })).toEqual({
      cancel: false,
      effects: [closeAll, blurSegment],
    });
  });

  it('acts in a text field as well', () => {
    expect(outcome({ key: 'Escape', typing: true }, { openOverlay: 'settings' })).toEqual({ cancel: false, effects: [closeAll] });
    expect(outcome({ key: 'Escape', typing: true })).toEqual({ cancel: false, effects: [closeAll, blurSegment] });
  });
});
