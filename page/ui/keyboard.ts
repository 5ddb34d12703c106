import type { AgendaItem } from '../engine/agenda.ts';
import type { DockEdge, HudSettings } from '../engine/storage.ts';
import type { EditOperations } from './editOperations.ts';

export type OverlayKind = 'agenda' | 'settings';

interface Latest<T> {
  readonly current: T;
}

/** What the page's key handler reads and calls; App builds it for each installation. */
export interface KeyboardContext {
  /** Read directly: the handler is installed again whenever it changes. */
  editingIndex: number | null;
  items: Latest<readonly AgendaItem[]>;
  selectedIndex: Latest<number>;
  settings: Latest<HudSettings>;
  openOverlay: Latest<OverlayKind | null>;
  promptIndex: Latest<number | null>;
  setOpenOverlay: (overlay: OverlayKind | null) => void;
  setEditingIndex: (index: number | null) => void;
  setPromptIndex: (index: number | null) => void;
  setSettings: (settings: HudSettings) => void;
  toggleClock: () => void;
  toggleCompact: () => void;
  focusSegment: (index: number) => void;
  operations: Pick<
    EditOperations,
    | 'addItem'
    | 'duplicateSelected'
    | 'restartTimeline'
    | 'moveSelected'
    | 'removeSelected'
    | 'adjustItem'
    | 'skipCurrent'
    | 'extendCurrent'
  >;
}

const promptMinutes = new Map([
  ['1', 3],
  ['2', 5],
  ['3', 10],
  ['4', 15],
]);

const edgeKeys = new Map<string, DockEdge>([
  ['ArrowUp', 'top'],
  ['ArrowDown', 'bottom'],
  ['ArrowLeft', 'left'],
  ['ArrowRight', 'right'],
]);

export function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || target.getAttribute('contenteditable') === 'true';
}

/** The target itself or its nearest ancestor that is a timeline segment. */
function segmentOf(target: EventTarget | null): HTMLElement | null {
  if (!(target instanceof Element)) return null;
  const segment = target.closest('[data-timeline-index]');
  return segment instanceof HTMLElement ? segment : null;
}

function segmentIndexOf(target: EventTarget | null): number | undefined {
  const value = segmentOf(target)?.getAttribute('data-timeline-index');
  if (value == null || !/^\d+$/.test(value)) return undefined;
  return Number(value);
}

function isLengthenKey(event: KeyboardEvent): boolean {
  return event.key === '+' || event.key === '=' || event.code === 'NumpadAdd' || event.code === 'Equal';
}

function isShortenKey(event: KeyboardEvent): boolean {
  return event.key === '-' || event.key === '_' || event.code === 'NumpadSubtract' || event.code === 'Minus';
}

/**
 * The page's one key handler, installed on the window: every shortcut is
 * decided here, in a fixed order; the first rule that matches acts.
 */
export function handleKeyDown(event: KeyboardEvent, context: KeyboardContext): void {
  if (event.defaultPrevented) return;

  const key = event.key;
  const letter = key.toLowerCase();
  const ctrl = event.ctrlKey || event.metaKey;
  const target = event.target;
  const cancel = (): void => event.preventDefault();

  if (key === 'Escape') {
    const wasOpen =
      context.openOverlay.current != null || context.editingIndex != null || context.promptIndex.current != null;
    context.setOpenOverlay(null);
    context.setEditingIndex(null);
    context.setPromptIndex(null);
    if (!wasOpen) segmentOf(target)?.blur();
    return;
  }

  if (ctrl && letter === 'e') {
    cancel();
    if (!context.settings.current.locked) context.setOpenOverlay('agenda');
    return;
  }

  if (ctrl && event.altKey && letter === 'c') {
    cancel();
    context.toggleCompact();
    return;
  }

  const busy = isTypingTarget(target) || context.openOverlay.current != null || context.editingIndex != null;
  if (busy) return;

  const ops = context.operations;

  const promptChoice = promptMinutes.get(key);
  if (context.promptIndex.current != null && promptChoice !== undefined) {
    cancel();
    ops.extendCurrent(promptChoice);
    return;
  }

  const settings = context.settings.current;
  const selected = context.selectedIndex.current;
  const act = (action: () => void): void => {
    cancel();
    action();
  };

  if (ctrl) {
    switch (letter) {
      case 'n':
        return act(() => ops.addItem());
      case 'd':
        return act(() => ops.duplicateSelected());
      case 'p':
        return act(() => context.toggleClock());
      case 'r':
        return act(() => ops.restartTimeline());
      case 'l':
        return act(() => context.focusSegment(selected));
      case 'k':
        return act(() => context.setSettings({ ...settings, locked: !settings.locked }));
      case ',':
        return act(() => context.setOpenOverlay('settings'));
      case 'arrowup':
        return act(() => ops.moveSelected(-1));
      case 'arrowdown':
        return act(() => ops.moveSelected(1));
    }
  }

  const edge = edgeKeys.get(key);
  if (event.altKey && event.shiftKey && edge !== undefined) {
    return act(() => context.setSettings({ ...settings, edge }));
  }

  switch (key) {
    case ' ':
      return act(() => context.toggleClock());
    case 'Enter':
      // Left to the default: a focused button still acts on Enter as well.
      if (!settings.locked && context.items.current[selected]) context.setEditingIndex(selected);
      return;
    case 'Delete':
    case 'Backspace':
      return act(() => ops.removeSelected());
    case 'ArrowLeft':
    case 'ArrowUp':
      return act(() => context.focusSegment(selected - 1));
    case 'ArrowRight':
    case 'ArrowDown':
      return act(() => context.focusSegment(selected + 1));
    case 'Home':
      return act(() => context.focusSegment(0));
    case 'End':
      return act(() => context.focusSegment(context.items.current.length - 1));
  }

  if (isLengthenKey(event)) return act(() => ops.adjustItem(1, segmentIndexOf(target)));
  if (isShortenKey(event)) return act(() => ops.adjustItem(-1, segmentIndexOf(target)));
  if (letter === 's') return act(() => ops.skipCurrent());
}
