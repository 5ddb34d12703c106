// The page state as of the latest render. App keeps it in one reference,
// written on every render, which the operations and the key handler (made
// once) read at the moment they act.
import { useRef } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import type { TimelinePosition } from '../engine/position.ts';
import type { HudSettings } from '../engine/storage.ts';

export type OverlayKind = 'agenda' | 'settings';

export interface PageSnapshot {
  readonly items: readonly AgendaItem[];
  readonly position: TimelinePosition;
  readonly selectedIndex: number;
  readonly settings: HudSettings;
  readonly openOverlay: OverlayKind | null;
  readonly editingIndex: number | null;
  readonly promptIndex: number | null;
}

/** A reference read when it is used, never when it is handed over. */
export interface Latest<T> {
  readonly current: T;
}

/** A reference that every render sets again, read by what was made earlier. */
export function useLatest<T>(value: T): Latest<T> {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}
