// What the key rules read of a key event: its key and modifiers, and
// whether it was typed into a field or pressed on a timeline segment.
import type { KeyPress } from './keyboard.ts';

function isTypingTarget(target: EventTarget | null): boolean {
  if (!(target instanceof Element)) return false;
  const tag = target.tagName;
  return tag === 'INPUT' || tag === 'TEXTAREA' || tag === 'SELECT' || target.getAttribute('contenteditable') === 'true';
}

/** The target itself or its nearest ancestor that is a timeline segment. */
export function segmentOf(target: EventTarget | null): HTMLElement | null {
  if (!(target instanceof Element)) return null;
  const segment = target.closest('[data-timeline-index]');
  return segment instanceof HTMLElement ? segment : null;
}

function segmentIndexOf(target: EventTarget | null): number | undefined {
  const value = segmentOf(target)?.getAttribute('data-timeline-index');
  if (value == null || !/^\d+$/.test(value)) return undefined;
  return Number(value);
}

/** What the rules read of a key event. */
export function keyPressOf(event: KeyboardEvent): KeyPress {
  return {
    key: event.key,
    code: event.code,
    ctrlKey: event.ctrlKey,
    metaKey: event.metaKey,
    altKey: event.altKey,
    shiftKey: event.shiftKey,
    defaultPrevented: event.defaultPrevented,
    typing: isTypingTarget(event.target),
    segmentIndex: segmentIndexOf(event.target),
  };
}
