// Rules that turn what the settings panel's fields hold into stored values.
import { edgeMarginRange, labelLengthRange, wholeWithin, type WholeRange } from '../engine/limits.ts';

/** The field's number; an empty field, a non-number and 0 all count as absent. */
function fieldNumber(text: string): number | undefined {
  if (text.trim() === '') return undefined;
  const value = Number(text);
  return Number.isNaN(value) || value === 0 ? undefined : value;
}

/** Edge margin in whole logical pixels within its range; an absent value is 0; halves round up. */
export function edgeMarginFromField(text: string): number {
  return wholeWithin(fieldNumber(text) ?? 0, edgeMarginRange);
}

/** Compact label length in whole characters within its range; an absent value is the least; halves round up. */
export function compactLabelCharsFromField(text: string): number {
  return wholeWithin(fieldNumber(text) ?? labelLengthRange.min, labelLengthRange);
}

/** A number field of the panel: its range and the rule applied when it is committed. */
export interface NumberFieldRule extends WholeRange {
  readonly commit: (text: string) => number;
}

export const edgeMarginField: NumberFieldRule = { ...edgeMarginRange, commit: edgeMarginFromField };
export const compactLabelCharsField: NumberFieldRule = { ...labelLengthRange, commit: compactLabelCharsFromField };

/**
 * What text still being typed may store before the field is committed: only
 * a whole number inside the range. A lone "-", "12.5", "500" for the margin
 * or the "2" of "25" for the label length wait for the commit.
 */
export function typedWholeNumber(text: string, { min, max }: WholeRange): number | undefined {
  if (!/^-?\d+$/.test(text)) return undefined;
  const value = Number(text) + 0; // + 0 turns -0 into 0.
  return value >= min && value <= max ? value : undefined;
}

/**
 * Whether an input event is a keystroke of text still being typed (typing,
 * deleting, undoing), as against a complete value: a paste, a drop or a step
 * of the arrows, which commit the field at once.
 */
export function isTypingInput(inputType: string): boolean {
  return (
    inputType === 'insertText' ||
    inputType === 'insertCompositionText' ||
    inputType.startsWith('delete') ||
    inputType.startsWith('history')
  );
}

/** The remaining-time prompt's choices: seconds and their text. */
export const promptChoices: ReadonlyArray<readonly [number, string]> = [
  [0, 'Off'],
  [10, '10 seconds'],
  [15, '15 seconds'],
  [30, '30 seconds'],
  [60, '1 minute'],
];

/** The option the list shows: the stored value's own, else the first ("Off"). */
export function promptChoiceValue(warningSeconds: number): string {
  const match = promptChoices.find(([seconds]) => seconds === warningSeconds);
  return String((match ?? promptChoices[0])[0]);
}

/** The shortcut cheat sheet: keys as shown, and what they do. */
export const shortcutSheet: ReadonlyArray<readonly [string, string]> = [
  ['Space', 'Play / pause'],
  ['Ctrl R', 'Stop & restart'],
  ['+ / \u2212', 'Adjust 1 minute'],
  ['Arrows', 'Select item'],
  ['Enter', 'Edit item'],
  ['Delete', 'Remove item'],
  ['Ctrl N', 'New item'],
  ['Ctrl D', 'Duplicate item'],
  ['Ctrl \u2191/\u2193', 'Reorder item'],
  ['S', 'Skip current'],
  ['Ctrl E', 'Edit agenda'],
  ['Ctrl L', 'Focus timeline'],
  ['Alt Shift Arrow', 'Dock edge'],
  ['Ctrl K', 'Toggle lock'],
  ['Ctrl Alt C', 'Compact mode'],
  ['Esc', 'Close / clear focus'],
];

export const resetAllQuestion = 'Reset every Lumivane setting to its default value? Your agenda will be kept.';
