// The ranges the settings' numbers keep, for the settings loader and the
// panel's fields alike.

/** A range of whole numbers, both ends included. */
export interface WholeRange {
  readonly min: number;
  readonly max: number;
}

/** The edge margin in logical pixels. */
export const edgeMarginRange: WholeRange = Object.freeze({ min: -100, max: 400 });

/** The compact strip's label length in characters. */
export const labelLengthRange: WholeRange = Object.freeze({ min: 4, max: 40 });

/** A value clamped to the range and rounded to a whole number, halves toward positive infinity. */
export function wholeWithin(value: number, { min, max }: WholeRange): number {
  // + 0 turns -0 into 0.
  return Math.round(Math.min(max, Math.max(min, value))) + 0;
}
