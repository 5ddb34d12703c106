import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { parseAgenda } from '../engine/agenda.ts';
import { defaultSettings } from '../engine/settings.ts';
import type { KeySnapshot } from './keyboard.ts';
import { createKeyHandler, type KeyActions } from './keyHandler.ts';
import { keyPressOf } from './keyPress.ts';

beforeEach(() => {
  document.body.innerHTML = `
    <button id="plain" type="button">Plain</button>
    <div class="timeline"><div class="timeline-segments">
      <button id="segment" type="button" data-timeline-index="2"><span id="inside">Label</span></button>
      <button id="unnumbered" type="button" data-timeline-index="x">Label</button>
    </div></div>
    <input id="input"><textarea id="textarea"></textarea><select id="select"></select>
    <div id="editable" contenteditable="true">x</div><div id="noteditable" contenteditable="false">x</div>`;
});

const element = (id: string) => document.getElementById(id)!;

/** Dispatches a keydown on the element (the body without one); the event as the window saw it. */
function dispatch(init: KeyboardEventInit, targetId?: string, seen?: (event: KeyboardEvent) => void): KeyboardEvent {
  const event = new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });
  const listener = (e: KeyboardEvent) => seen?.(e);
  window.addEventListener('keydown', listener);
  (targetId ? element(targetId) : document.body).dispatchEvent(event);
  window.removeEventListener('keydown', listener);
  return event;
}

describe('what the rules read of a key event', () => {
  it.each([
    { target: 'input', typing: true, segmentIndex: undefined },
    { target: 'textarea', typing: true, segmentIndex: undefined },
    { target: 'select', typing: true, segmentIndex: undefined },
    { target: 'editable', typing: true, segmentIndex: undefined },
    { target: 'noteditable', typing: false, segmentIndex: undefined },
    { target: 'plain', typing: false, segmentIndex: undefined },
    { target: 'segment', typing: false, segmentIndex: 2 },
    { target: 'inside', typing: false, segmentIndex: 2 },
    { target: 'unnumbered', typing: false, segmentIndex: undefined },
  ])('on #$target', ({ target, typing, segmentIndex }) => {
    let press;
    dispatch({ key: '+', code: 'Equal', shiftKey: true }, target, (event) => (press = keyPressOf(event)));
    expect(press).toEqual({
      key: '+',
      code: 'Equal',
      ctrlKey: false,
      metaKey: false,
      altKey: false,
      shiftKey: true,
      defaultPrevented: false,
      typing,
      segmentIndex,
    });
  });

  it('a default cancelled before the window saw it', () => {
    element('segment').addEventListener('keydown', (event) => event.preventDefault());
    let press;
    dispatch({ key: 's' }, 'segment', (event) => (press = keyPressOf(event)));
    expect(press).toMatchObject({ key: 's', defaultPrevented: true });
  });
});

describe('the window key handler', () => {
  let calls: unknown[][];
  let state: KeySnapshot;
  let handler: (event: KeyboardEvent) => void;

  beforeEach(() => {
    calls = [];
    const record =
      (name: string) =>
      (...args: unknown[]): void => {
        calls.push([name, ...args]);
      };
    const actions: KeyActions = {
      setOpenOverlay: record('setOpenOverlay'),
      setEditingIndex: record('setEditingIndex'),
      setPromptIndex: record('setPromptIndex'),
      setSettings: record('setSettings'),
      toggleClock: record('toggleClock'),
      toggleCompact: record('toggleCompact'),
      focusSegment: record('focusSegment'),
      edits: {
        addItem: record('addItem'),
        duplicateSelected: record('duplicateSelected'),
        restartTimeline: record('restartTimeline'),
        moveSelected: record('moveSelected'),
        removeSelected: record('removeSelected'),
        adjustItem: record('adjustItem'),
        skipCurrent: record('skipCurrent'),
        extendCurrent: record('extendCurrent'),
      },
    };
    state = {
      items: parseAgenda('A 5m\nB 5m\nC 5m'),
      selectedIndex: 1,
      settings: { ...defaultSettings },
      openOverlay: null,
      editingIndex: null,
      promptIndex: null,
    };
    handler = createKeyHandler({ get current() { return state; } }, actions);
    window.addEventListener('keydown', handler);
  });
  afterEach(() => window.removeEventListener('keydown', handler));

  // One key for each kind of effect, and the action it comes to.
  it.each<{ name: string; init: KeyboardEventInit; target?: string; prompt?: number; calls: unknown[][] }>([
    { name: 'Escape', init: { key: 'Escape' }, prompt: 0, calls: [['setOpenOverlay', null], ['setEditingIndex', null], ['setPromptIndex', null]] },
    { name: 'Ctrl+E', init: { key: 'e', ctrlKey: true }, calls: [['setOpenOverlay', 'agenda']] },
    { name: 'Ctrl+K', init: { key: 'k', ctrlKey: true }, calls: [['setSettings', { ...defaultSettings, locked: true }]] },
    { name: 'Space', init: { key: ' ' }, calls: [['toggleClock']] },
    { name: 'Ctrl+Alt+C', init: { key: 'c', ctrlKey: true, altKey: true }, calls: [['toggleCompact']] },
    { name: 'Home', init: { key: 'Home' }, calls: [['focusSegment', 0]] },
    { name: '1 with the prompt', init: { key: '1' }, prompt: 0, calls: [['extendCurrent', 3]] },
    { name: '- on a segment', init: { key: '-' }, target: 'inside', calls: [['adjustItem', -1, 2]] },
    { name: 'Ctrl+ArrowDown', init: { key: 'ArrowDown', ctrlKey: true }, calls: [['moveSelected', 1]] },
    { name: 'Ctrl+N', init: { key: 'n', ctrlKey: true }, calls: [['addItem']] },
    { name: 'Ctrl+D', init: { key: 'd', ctrlKey: true }, calls: [['duplicateSelected']] },
    { name: 'Ctrl+R', init: { key: 'r', ctrlKey: true }, calls: [['restartTimeline']] },
    { name: 'Delete', init: { key: 'Delete' }, calls: [['removeSelected']] },
    { name: 'S', init: { key: 's' }, calls: [['skipCurrent']] },
  ])('$name cancels the default and acts', ({ init, target, prompt, calls: expected }) => {
    state = { ...state, promptIndex: prompt ?? null };
    const event = dispatch(init, target);
    expect(calls).toEqual(expected);
    expect(event.defaultPrevented).toBe(init.key !== 'Escape');
  });

  it('Enter on a focused command button opens the editor and lets the button act', () => {
    element('plain').focus();
    const event = dispatch({ key: 'Enter' }, 'plain');
    expect(calls).toEqual([['setEditingIndex', 1]]);
    expect(event.defaultPrevented).toBe(false);
  });

  it('reads the state of the moment of each key', () => {
    dispatch({ key: 's' });
    state = { ...state, openOverlay: 'settings' };
    dispatch({ key: 's' });
    expect(calls).toEqual([['skipCurrent']]);
  });

  it('Escape with something open keeps the focus where it is', () => {
    state = { ...state, openOverlay: 'agenda' };
    element('segment').focus();
    dispatch({ key: 'Escape' }, 'segment');
    expect(document.activeElement).toBe(element('segment'));
  });

  it('Escape with nothing open takes the focus off the segment of the target', () => {
    element('segment').focus();
    dispatch({ key: 'Escape', shiftKey: true, ctrlKey: true }, 'inside');
    expect(document.activeElement).not.toBe(element('segment'));
  });

  it('Escape with nothing open leaves a focused field outside the timeline alone', () => {
    element('input').focus();
    dispatch({ key: 'Escape' }, 'input');
    expect(document.activeElement).toBe(element('input'));
  });
});
