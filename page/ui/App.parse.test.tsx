// The agenda text is parsed once per change: a keystroke in the agenda
// editor, or an edit operation that rewrites the text, parses the new text
// once, and the renders that follow (a running clock's frames included)
// find it already parsed.
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { agendaStorageKey } from '../engine/storage.ts';
import { click, find, mount, typeInto, type Mounted } from '../tests/unit-support/overlayTestDom.ts';
import { App } from './App.tsx';

const parses = vi.hoisted(() => ({ texts: [] as string[] }));

vi.mock('../engine/agenda.ts', async (original) => {
  const actual = await original<typeof import('../engine/agenda.ts')>();
  return {
    ...actual,
    parseAgenda(text: string) {
      parses.texts.push(text);
      return actual.parseAgenda(text);
    },
  };
});

let view: Mounted | undefined;
beforeEach(() => {
  localStorage.clear();
  localStorage.setItem(agendaStorageKey, 'Intro 5m\nOutro 5m');
  vi.useFakeTimers();
  vi.setSystemTime(new Date('2026-01-05T09:00:00Z'));
});
afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.useRealTimers();
});

function press(key: string, init: KeyboardEventInit = {}): void {
  act(() => {
    window.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true, ...init }));
  });
}

describe('parsing the agenda text', () => {
  it('parses each typed text once, however many renders follow', () => {
    view = mount(<App />);
    expect(parses.texts).toEqual(['Intro 5m\nOutro 5m']);
    click(find(document, 'button[aria-label="Edit agenda"]'));
    const input = find<HTMLTextAreaElement>(document, '.agenda-input');

    parses.texts.length = 0;
    typeInto(input, 'Intro 5m\nOutro 5m\nW');
    expect(parses.texts).toEqual(['Intro 5m\nOutro 5m\nW']);
    typeInto(input, 'Intro 5m\nOutro 5m\nWrap 2m');
    expect(parses.texts).toEqual(['Intro 5m\nOutro 5m\nW', 'Intro 5m\nOutro 5m\nWrap 2m']);
    expect(find(document, '.editor-footer span').textContent).toBe('3 items · 12m');

    // The clock's frames parse nothing.
    parses.texts.length = 0;
    press('Escape');
    press(' ');
    act(() => {
      vi.advanceTimersByTime(1500);
    });
    expect(find(document, '.overall-time').textContent).toMatch(/^00:0[12] \/ 12m$/);
    expect(parses.texts).toEqual([]);
  });

  it('parses the text an edit operation wrote once', () => {
    view = mount(<App />);
    press(' ');
    parses.texts.length = 0;
    press('+');
    expect(find(document, '.overall-time').textContent).toMatch(/ \/ 11m$/);
    expect(parses.texts).toEqual(['Intro 6m\nOutro 5m']);
  });
});
