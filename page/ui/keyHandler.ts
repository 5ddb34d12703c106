// The window's key handler: it reads the press off the event and the
// document, asks the key rules what to do and carries that out.
import type { HudSettings } from '../engine/settings.ts';
import type { EditOperations } from './editOperations.ts';
import { keyOutcome, type KeyEffect, type KeySnapshot } from './keyboard.ts';
import { keyPressOf, segmentOf } from './keyPress.ts';
import type { Latest, OverlayKind } from './pageSnapshot.ts';

/** What the key effects act on. */
export interface KeyActions {
  setOpenOverlay: (overlay: OverlayKind | null) => void;
  setEditingIndex: (index: number | null) => void;
  setPromptIndex: (index: number | null) => void;
  setSettings: (settings: HudSettings) => void;
  toggleClock: () => void;
  toggleCompact: () => void;
  focusSegment: (index: number) => void;
  edits: Pick<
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

function apply(effect: KeyEffect, target: EventTarget | null, actions: KeyActions): void {
  switch (effect.type) {
    case 'closeAll':
      actions.setOpenOverlay(null);
      actions.setEditingIndex(null);
      actions.setPromptIndex(null);
      return;
    case 'blurSegment':
      return segmentOf(target)?.blur();
    case 'openOverlay':
      return actions.setOpenOverlay(effect.overlay);
    case 'editItem':
      return actions.setEditingIndex(effect.index);
    case 'setSettings':
      return actions.setSettings(effect.settings);
    case 'toggleClock':
      return actions.toggleClock();
    case 'toggleCompact':
      return actions.toggleCompact();
    case 'focusSegment':
      return actions.focusSegment(effect.index);
    case 'extendCurrent':
      return actions.edits.extendCurrent(effect.minutes);
    case 'adjustItem':
      return actions.edits.adjustItem(effect.deltaMinutes, effect.index);
    case 'moveSelected':
      return actions.edits.moveSelected(effect.direction);
    case 'addItem':
    case 'duplicateSelected':
    case 'restartTimeline':
    case 'removeSelected':
    case 'skipCurrent':
      return actions.edits[effect.type]();
  }
}

/** A handler for the window's keydown events that reads the page's state at each key. */
export function createKeyHandler(state: Latest<KeySnapshot>, actions: KeyActions): (event: KeyboardEvent) => void {
  return (event) => {
    const outcome = keyOutcome(keyPressOf(event), state.current);
    if (outcome.cancel) event.preventDefault();
    for (const effect of outcome.effects) apply(effect, event.target, actions);
  };
}
