import type { AgendaItem } from '../engine/agenda.ts';
import type { ClockOperations } from '../engine/clock.ts';
import { formatAgenda, formatDuration } from '../engine/duration.ts';
import { itemStartSeconds } from '../engine/position.ts';
import type { Latest, PageSnapshot } from './pageSnapshot.ts';

// --- Pure list operations ----------------------------------------------------
//
// Each returns a new list and leaves its input alone. Ids of new entries do
// not matter: the list is written back as text and every item gets its id
// again when that text is parsed.

export const newItemLabel = 'New item';
export const newItemSeconds = 300;

/** The index clamped to the list, 0 for an empty list. */
export function clampIndex(index: number, count: number): number {
  return Math.max(0, Math.min(index, count - 1));
}

/** A duration changed by whole minutes; never below 1 second. */
export function adjustedSeconds(seconds: number, deltaMinutes: number): number {
  return Math.max(1, seconds + 60 * deltaMinutes);
}

export function withDuration(items: readonly AgendaItem[], index: number, durationSeconds: number): AgendaItem[] {
  return items.map((item, i) => (i === index ? { ...item, durationSeconds } : item));
}

export function withReplaced(items: readonly AgendaItem[], index: number, label: string, durationSeconds: number): AgendaItem[] {
  return items.map((item, i) => (i === index ? { ...item, label, durationSeconds } : item));
}

export function withoutItem(items: readonly AgendaItem[], index: number): AgendaItem[] {
  return items.filter((_, i) => i !== index);
}

export function withCopyAfter(items: readonly AgendaItem[], index: number): AgendaItem[] {
  return [...items.slice(0, index + 1), { ...items[index] }, ...items.slice(index + 1)];
}

export function withSwapped(items: readonly AgendaItem[], a: number, b: number): AgendaItem[] {
  const next = [...items];
  [next[a], next[b]] = [next[b], next[a]];
  return next;
}

export function withAppended(items: readonly AgendaItem[], label: string, durationSeconds: number): AgendaItem[] {
  return [...items, { id: '', label, durationSeconds }];
}

// --- The operations App hands to its views and keys --------------------------

/** What the operations read (always as of the latest render) and what they write. */
export interface EditOperationDeps {
  latest: Latest<Pick<PageSnapshot, 'items' | 'position' | 'selectedIndex' | 'settings' | 'editingIndex'>>;
  promptedKeys: Latest<Set<string>>;
  setAgendaText: (text: string) => void;
  setSelectedIndex: (index: number) => void;
  setEditingIndex: (index: number | null) => void;
  setPromptIndex: (index: number | null) => void;
  clock: Pick<ClockOperations, 'setElapsedSeconds' | 'restart'>;
  announce: (message: string) => void;
  focusSegment: (index: number) => void;
}

export interface EditOperations {
  commitItems: (items: readonly AgendaItem[], index?: number) => void;
  extendCurrent: (minutes: number) => void;
  adjustItem: (deltaMinutes: number, index?: number) => void;
  skipCurrent: () => void;
  restartTimeline: () => void;
  removeSelected: () => void;
  duplicateSelected: () => void;
  moveSelected: (direction: -1 | 1) => void;
  addItem: () => void;
  /** The item editor's save, for the item at `editingIndex`. */
  saveItem: (label: string, seconds: number) => void;
}

/**
 * Builds the operations once; they read the latest values through the
 * reference at each call, so they never need to be made again.
 */
export function createEditOperations(deps: EditOperationDeps): EditOperations {
  const locked = (): boolean => deps.latest.current.settings.locked;

  const commitItems = (items: readonly AgendaItem[], index?: number): void => {
    deps.setAgendaText(formatAgenda(items));
    if (index !== undefined) deps.setSelectedIndex(clampIndex(index, items.length));
  };

  return {
    commitItems,

    extendCurrent(minutes) {
      const { items, position } = deps.latest.current;
      const i = position.currentIndex;
      const item = items[i];
      if (i < 0 || !item) return;
      commitItems(withDuration(items, i, item.durationSeconds + 60 * minutes), i);
      deps.setPromptIndex(null);
      deps.announce(`Extended ${item.label} by ${minutes} minutes`);
    },

    adjustItem(deltaMinutes, index) {
      const { items, position } = deps.latest.current;
      const i = index ?? position.currentIndex;
      const item = items[i];
      if (i < 0 || !item) return;
      const seconds = adjustedSeconds(item.durationSeconds, deltaMinutes);
      if (seconds === item.durationSeconds) {
        deps.announce(`${item.label} cannot be shortened further`);
        return;
      }
      commitItems(withDuration(items, i, seconds), index);
      deps.setPromptIndex(null);
      deps.announce(`${item.label} is now ${formatDuration(seconds)}`);
    },

    skipCurrent() {
      const { items, position } = deps.latest.current;
      const i = position.currentIndex;
      const item = items[i];
      if (i < 0 || !item) return;
      deps.clock.setElapsedSeconds(itemStartSeconds(items, i) + item.durationSeconds);
      deps.setPromptIndex(null);
      deps.announce(`Skipped ${item.label}`);
    },

    restartTimeline() {
      deps.promptedKeys.current.clear();
      deps.setPromptIndex(null);
      deps.clock.restart();
      deps.announce('Timeline restarted');
    },

    removeSelected() {
      if (locked()) return;
      const { items, selectedIndex: s } = deps.latest.current;
      const item = items[s];
      if (s < 0 || !item) return;
      commitItems(withoutItem(items, s), s - 1);
      deps.announce(`Removed ${item.label}`);
    },

    duplicateSelected() {
      if (locked()) return;
      const { items, selectedIndex: s } = deps.latest.current;
      const item = items[s];
      if (s < 0 || !item) return;
      commitItems(withCopyAfter(items, s), s + 1);
      deps.announce(`Duplicated ${item.label}`);
    },

    moveSelected(direction) {
      if (locked()) return;
      const { items, selectedIndex: s } = deps.latest.current;
      const t = s + direction;
      if (s < 0 || s >= items.length || t < 0 || t >= items.length) return;
      commitItems(withSwapped(items, s, t), t);
      requestAnimationFrame(() => deps.focusSegment(t));
    },

    addItem() {
      if (locked()) return;
      const { items } = deps.latest.current;
      const n = items.length;
      commitItems(withAppended(items, newItemLabel, newItemSeconds), n);
      deps.setEditingIndex(n);
    },

    saveItem(label, seconds) {
      const { items, editingIndex: e } = deps.latest.current;
      // The editor shows only for an existing item; a stale index saves nothing.
      if (e === null || !items[e]) return;
      commitItems(withReplaced(items, e, label, seconds), e);
      deps.setEditingIndex(null);
      deps.announce('Item updated');
    },
  };
}
