// Rules that turn what the settings panel's fields hold into stored values.
import { wholeEdgeMargin } from '../engine/storage.ts';

const clamp = (value: number, min: number, max: number) => Math.min(max, Math.max(min, value));

/** The field's number; an empty field, a non-number and 0 all count as absent. */
function fieldNumber(text: string): number | undefined {
  if (text.trim() === '') return undefined;
  const value = Number(text);
  return Number.isNaN(value) || value === 0 ? undefined : value;
}

/** Edge margin in whole logical pixels, -100..400; halves round up. */
export function edgeMarginFromField(text: string): number {
  return wholeEdgeMargin(fieldNumber(text) ?? 0);
}

/** Compact label length in whole characters, 4..40; halves round up. */
export function compactLabelCharsFromField(text: string): number {
  return Math.round(clamp(fieldNumber(text) ?? 4, 4, 40));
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
