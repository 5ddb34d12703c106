// The page's key rules: what a key press does, decided from the press and the
// page's state alone, in a fixed order; the first rule that matches decides.
// The window's key handler (keyHandler.ts) reads the press off the event and
// carries out the outcome.
import type { DockEdge, HudSettings } from '../engine/settings.ts';
import type { OverlayKind, PageSnapshot } from './pageSnapshot.ts';
import { extendChoices } from './TimePrompt.tsx';

/** A key press as the rules see it. */
export interface KeyPress {
  readonly key: string;
  readonly code: string;
  readonly ctrlKey: boolean;
  readonly metaKey: boolean;
  readonly altKey: boolean;
  readonly shiftKey: boolean;
  /** Its default was cancelled before the window saw it. */
  readonly defaultPrevented: boolean;
  /** The target takes typed text. */
  readonly typing: boolean;
  /** The timeline segment that holds the target, by index. */
  readonly segmentIndex: number | undefined;
}

export type KeySnapshot = Pick<
  PageSnapshot,
  'items' | 'selectedIndex' | 'settings' | 'openOverlay' | 'editingIndex' | 'promptIndex'
>;

/** One thing a key does; each names an operation of the page. */
export type KeyEffect =
  /** Closes the overlay and the item editor and dismisses the prompt. */
  | { readonly type: 'closeAll' }
  /** Takes the focus off the timeline segment that holds the target. */
  | { readonly type: 'blurSegment' }
  | { readonly type: 'openOverlay'; readonly overlay: OverlayKind }
  | { readonly type: 'editItem'; readonly index: number }
  | { readonly type: 'setSettings'; readonly settings: HudSettings }
  | { readonly type: 'toggleClock' }
  | { readonly type: 'toggleCompact' }
  | { readonly type: 'focusSegment'; readonly index: number }
  | { readonly type: 'extendCurrent'; readonly minutes: number }
  | { readonly type: 'adjustItem'; readonly deltaMinutes: number; readonly index: number | undefined }
  | { readonly type: 'moveSelected'; readonly direction: -1 | 1 }
  | { readonly type: 'addItem' }
  | { readonly type: 'duplicateSelected' }
  | { readonly type: 'restartTimeline' }
  | { readonly type: 'removeSelected' }
  | { readonly type: 'skipCurrent' };

export interface KeyOutcome {
  /** Whether the key's default is cancelled. */
  readonly cancel: boolean;
  /** In the order they are carried out. */
  readonly effects: readonly KeyEffect[];
}

/** The prompt's choice that a digit key stands for: 1 for the first, and so on. */
function promptChoice(key: string): number | undefined {
  return /^[1-9]$/.test(key) ? extendChoices.at(Number(key) - 1) : undefined;
}

const edgeKeys = new Map<string, DockEdge>([
  ['ArrowUp', 'top'],
  ['ArrowDown', 'bottom'],
  ['ArrowLeft', 'left'],
  ['ArrowRight', 'right'],
]);

function isLengthenKey(press: KeyPress): boolean {
  return press.key === '+' || press.key === '=' || press.code === 'NumpadAdd' || press.code === 'Equal';
}

function isShortenKey(press: KeyPress): boolean {
  return press.key === '-' || press.key === '_' || press.code === 'NumpadSubtract' || press.code === 'Minus';
}

const leftAlone: KeyOutcome = { cancel: false, effects: [] };
const cancelled = (...effects: KeyEffect[]): KeyOutcome => ({ cancel: true, effects });

/** The rows that need Ctrl (or Meta), by the key's lower-case name. */
function ctrlRow(letter: string, state: KeySnapshot): KeyEffect | undefined {
  const { settings } = state;
  switch (letter) {
    case 'n':
      return { type: 'addItem' };
    case 'd':
      return { type: 'duplicateSelected' };
    case 'p':
      return { type: 'toggleClock' };
    case 'r':
      return { type: 'restartTimeline' };
    case 'l':
      return { type: 'focusSegment', index: state.selectedIndex };
    case 'k':
      return { type: 'setSettings', settings: { ...settings, locked: !settings.locked } };
    case ',':
      return { type: 'openOverlay', overlay: 'settings' };
    case 'arrowup':
      return { type: 'moveSelected', direction: -1 };
    case 'arrowdown':
      return { type: 'moveSelected', direction: 1 };
  }
  return undefined;
}

/** The rows of keys without a modifier row of their own. */
function plainRow(press: KeyPress, state: KeySnapshot): KeyEffect | undefined {
  const selected = state.selectedIndex;
  switch (press.key) {
    case ' ':
      return { type: 'toggleClock' };
    case 'Delete':
    case 'Backspace':
      return { type: 'removeSelected' };
    case 'ArrowLeft':
    case 'ArrowUp':
      return { type: 'focusSegment', index: selected - 1 };
    case 'ArrowRight':
    case 'ArrowDown':
      return { type: 'focusSegment', index: selected + 1 };
    case 'Home':
      return { type: 'focusSegment', index: 0 };
    case 'End':
      return { type: 'focusSegment', index: state.items.length - 1 };
  }
  if (isLengthenKey(press)) return { type: 'adjustItem', deltaMinutes: 1, index: press.segmentIndex };
  if (isShortenKey(press)) return { type: 'adjustItem', deltaMinutes: -1, index: press.segmentIndex };
  if (press.key.toLowerCase() === 's') return { type: 'skipCurrent' };
  return undefined;
}

/** What the page does for one key press. */
export function keyOutcome(press: KeyPress, state: KeySnapshot): KeyOutcome {
  if (press.defaultPrevented) return leftAlone;

  const key = press.key;
  const letter = key.toLowerCase();
  const ctrl = press.ctrlKey || press.metaKey;

  if (key === 'Escape') {
    const wasOpen = state.openOverlay != null || state.editingIndex != null || state.promptIndex != null;
    // Everything closes even when nothing shows as open: a key earlier in
    // the same task may have opened something this state does not show yet.
    const effects: KeyEffect[] = [{ type: 'closeAll' }];
    if (!wasOpen) effects.push({ type: 'blurSegment' });
    return { cancel: false, effects };
  }

  if (ctrl && letter === 'e') {
    return state.settings.locked ? cancelled() : cancelled({ type: 'openOverlay', overlay: 'agenda' });
  }

  if (ctrl && press.altKey && letter === 'c') return cancelled({ type: 'toggleCompact' });

  const busy = press.typing || state.openOverlay != null || state.editingIndex != null;
  if (busy) return leftAlone;

  const minutes = promptChoice(key);
  if (state.promptIndex != null && minutes !== undefined) {
    return cancelled({ type: 'extendCurrent', minutes });
  }

  const ctrlEffect = ctrl ? ctrlRow(letter, state) : undefined;
  if (ctrlEffect) return cancelled(ctrlEffect);

  const edge = edgeKeys.get(key);
  if (press.altKey && press.shiftKey && edge !== undefined) {
    return cancelled({ type: 'setSettings', settings: { ...state.settings, edge } });
  }

  if (key === 'Enter') {
    // Left to the default: a focused button still acts on Enter as well.
    const { settings, items, selectedIndex } = state;
    const opens = !settings.locked && items[selectedIndex] !== undefined;
    return { cancel: false, effects: opens ? [{ type: 'editItem', index: selectedIndex }] : [] };
  }

  const plainEffect = plainRow(press, state);
  return plainEffect ? cancelled(plainEffect) : leftAlone;
}
