// The hash behind item identities: FNV-1a over UTF-16 code units, written
// in base 36.

/** Writes an unsigned 32-bit value in base 36, lower case, without leading zeros. */
export function unsignedBase36(value: number): string {
  return (value >>> 0).toString(36);
}

/** 32-bit FNV-1a over the UTF-16 code units of the text. */
export function fnv1a(text: string): number {
  let h = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    h = Math.imul(h ^ text.charCodeAt(i), 0x01000193);
  }
  return h >>> 0;
}
