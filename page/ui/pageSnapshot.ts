// The page's latest state. App keeps it in one reference, which every render
// sets again and every setter of the page's state writes at once; the
// operations and the key handler (made once) read it at the moment they act.
// So a second key, or the settings panel's closing commit, in the same task
// as a first change acts on what that change left, not on the last render.
import { useRef, type Dispatch, type StateUpdater } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import { positionAt, type TimelinePosition } from '../engine/position.ts';
import type { HudSettings } from '../engine/settings.ts';
import type { PageStorage } from '../engine/storage.ts';
import type { AgendaOfText } from './agendaOfText.ts';
import { readyStatus } from './announce.ts';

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
export function useLatest<T>(value: T): { current: T } {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}

/** The page's state fields that are set directly. */
type SetField = 'settings' | 'selectedIndex' | 'openOverlay' | 'editingIndex' | 'promptIndex';

export interface PageSetters {
  readonly setSettings: Dispatch<StateUpdater<HudSettings>>;
  readonly setSelectedIndex: Dispatch<StateUpdater<number>>;
  readonly setOpenOverlay: Dispatch<StateUpdater<OverlayKind | null>>;
  readonly setEditingIndex: Dispatch<StateUpdater<number | null>>;
  readonly setPromptIndex: Dispatch<StateUpdater<number | null>>;
  readonly setAgendaText: (text: string) => void;
  /** The clock was moved by an operation: the position follows it at once. */
  readonly followElapsed: (seconds: number) => void;
}

/** The component's own state setters, which the page setters wrap. */
export type StateStores = { readonly [K in SetField]: (value: PageSnapshot[K]) => void } & {
  readonly agendaText: (text: string) => void;
};

/**
 * Setters that write the latest state before they hand the value to the
 * component. An update function is applied to the latest value, so it sees
 * every change made before it, rendered or not.
 */
export function createPageSetters(
  latest: { current: PageSnapshot },
  store: StateStores,
  agendaOf: AgendaOfText,
): PageSetters {
  const setter =
    <K extends SetField>(key: K): Dispatch<StateUpdater<PageSnapshot[K]>> =>
    (update) => {
      const apply = update as (current: PageSnapshot[K]) => PageSnapshot[K];
      const value = typeof update === 'function' ? apply(latest.current[key]) : update;
      latest.current = { ...latest.current, [key]: value };
      (store[key] as (value: PageSnapshot[K]) => void)(value);
    };
  return {
    setSettings: setter('settings'),
    setSelectedIndex: setter('selectedIndex'),
    setOpenOverlay: setter('openOverlay'),
    setEditingIndex: setter('editingIndex'),
    setPromptIndex: setter('promptIndex'),
    setAgendaText(text) {
      // The items and the position follow the text, at the elapsed time last shown.
      const { items } = agendaOf(text);
      latest.current = { ...latest.current, items, position: positionAt(items, latest.current.position.elapsedSeconds) };
      store.agendaText(text);
    },
    followElapsed(seconds) {
      latest.current = { ...latest.current, position: positionAt(latest.current.items, seconds) };
    },
  };
}

/**
 * Everything the shell holds as state, in one record: while the clock runs
 * the shell renders on every frame, and one state hook costs less there
 * than one for each field.
 */
export interface PageState {
  readonly agendaText: string;
  readonly settings: HudSettings;
  readonly openOverlay: OverlayKind | null;
  readonly selectedIndex: number;
  readonly editingIndex: number | null;
  readonly promptIndex: number | null;
  readonly customCssPath: string;
  readonly statusText: string;
  readonly dockResetCount: number;
}

export function initialPageState(storage: PageStorage): PageState {
  return {
    agendaText: storage.loadAgendaText(),
    settings: storage.loadSettings(),
    openOverlay: null,
    selectedIndex: 0,
    editingIndex: null,
    promptIndex: null,
    customCssPath: '',
    statusText: readyStatus,
    dockResetCount: 0,
  };
}

/** A setter of one field of the record: a value, or an update of the field's value. */
export type FieldSetter<T> = Dispatch<StateUpdater<T>>;

export type PageStateSetters = { readonly [K in keyof PageState]: FieldSetter<PageState[K]> };

/**
 * One setter per field over the record's own setter. A field set to the
 * value it has leaves the record as it is, so nothing renders for it.
 */
export function pageStateSetters(store: Dispatch<StateUpdater<PageState>>): PageStateSetters {
  const field =
    <K extends keyof PageState>(key: K): FieldSetter<PageState[K]> =>
    (update) =>
      store((page) => {
        const apply = update as (current: PageState[K]) => PageState[K];
        const value = typeof update === 'function' ? apply(page[key]) : update;
        return value === page[key] ? page : { ...page, [key]: value };
      });
  return {
    agendaText: field('agendaText'),
    settings: field('settings'),
    openOverlay: field('openOverlay'),
    selectedIndex: field('selectedIndex'),
    editingIndex: field('editingIndex'),
    promptIndex: field('promptIndex'),
    customCssPath: field('customCssPath'),
    statusText: field('statusText'),
    dockResetCount: field('dockResetCount'),
  };
}
