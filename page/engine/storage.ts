// The agenda text and the settings record, kept in the page's local storage.
import { edgeMarginRange, wholeWithin } from './limits.ts';

export const agendaStorageKey = 'lumivane.agenda';
export const settingsStorageKey = 'lumivane.settings';

export const defaultAgendaText = 'Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m';

export const dockEdges = ['top', 'bottom', 'left', 'right'] as const;
export type DockEdge = (typeof dockEdges)[number];

export interface HudSettings {
  edge: DockEdge;
  /** Logical pixels, within edgeMarginRange. */
  edgeMargin: number;
  alwaysOnTop: boolean;
  locked: boolean;
  /** 0 (off), 10, 15, 30 or 60. */
  warningSeconds: number;
  compactMode: boolean;
  /** Characters, within labelLengthRange. */
  compactLabelChars: number;
  compactShowElapsed: boolean;
  compactShowRemaining: boolean;
  /** "#" and six lower-case hexadecimal digits. */
  accentColor: string;
  /** Members the record was loaded with that are not listed above travel along. */
  [member: string]: unknown;
}

export const defaultSettings: HudSettings = Object.freeze({
  edge: 'top',
  edgeMargin: 0,
  alwaysOnTop: true,
  locked: false,
  warningSeconds: 30,
  compactMode: false,
  compactLabelChars: 14,
  compactShowElapsed: false,
  compactShowRemaining: false,
  accentColor: '#d8f26b',
});

export const settingsVersion = 8;

const settingsMembers = Object.keys(defaultSettings);
const retiredMembers = ['horizontalHeight', 'verticalWidth'];
const versionMember = '_version';

// --- Storage access --------------------------------------------------------
//
// Local storage may be switched off (reading it throws) or full (writing
// throws). Neither may break the page. A failed write leaves the stored value
// as it was, and the page keeps its state and writes again at the next
// change. When a key could not be read, the fallback that stood in for it is
// not written over the unread value: only a real change replaces it.

type Read = { ok: true; text: string | null } | { ok: false };

const unreadFallbacks = new Map<string, string>();

function pageStorage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

function readKey(key: string): Read {
  try {
    const storage = pageStorage();
    if (!storage) return { ok: false };
    const text = storage.getItem(key);
    unreadFallbacks.delete(key);
    return { ok: true, text };
  } catch {
    return { ok: false };
  }
}

function writeKey(key: string, text: string): boolean {
  if (unreadFallbacks.get(key) === text) return false;
  try {
    const storage = pageStorage();
    if (!storage) return false;
    storage.setItem(key, text);
    unreadFallbacks.delete(key);
    return true;
  } catch {
    return false;
  }
}

// --- Agenda text -----------------------------------------------------------

/** The stored agenda text as it was saved; the default agenda when none is stored. */
export function loadAgendaText(): string {
  const stored = readKey(agendaStorageKey);
  if (!stored.ok) {
    unreadFallbacks.set(agendaStorageKey, defaultAgendaText);
    return defaultAgendaText;
  }
  return stored.text ?? defaultAgendaText;
}

/** Stores the text; false when the storage refused it. */
export function saveAgendaText(text: string): boolean {
  return writeKey(agendaStorageKey, text);
}

// --- Settings --------------------------------------------------------------

function sanitiseEdgeMargin(value: unknown): number {
  if (typeof value !== 'number' || !Number.isFinite(value)) return 0;
  return wholeWithin(value, edgeMarginRange);
}

// Members whose values are flags; anything else stored for them (a text such
// as "yes", a number) would reach the page's attributes and conditions as is.
const booleanMembers = ['alwaysOnTop', 'locked', 'compactMode', 'compactShowElapsed', 'compactShowRemaining'] as const;

function sanitiseAccentColor(value: unknown): string {
  return typeof value === 'string' && /^#[0-9a-f]{6}$/i.test(value) ? value.toLowerCase() : defaultSettings.accentColor;
}

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// The member names of the stored settings in the order they were stored. An
// object lists integer-like names first whatever their place, so the order
// is read from the text itself and used again when further members are saved.
let storedMemberOrder: readonly string[] = [];

// The names of the top-level members of a text that parsed as a JSON object.
function topLevelMemberNames(text: string): string[] {
  const names: string[] = [];
  let depth = 0;
  for (let i = 0; i < text.length; i++) {
    const c = text[i];
    if (c === '{' || c === '[') depth++;
    else if (c === '}' || c === ']') depth--;
    else if (c === '"') {
      const start = i;
      for (i++; text[i] !== '"'; i++) if (text[i] === '\\') i++;
      if (depth !== 1) continue;
      let after = i + 1;
      while (' \t\n\r'.includes(text[after])) after++;
      if (text[after] === ':') names.push(JSON.parse(text.slice(start, i + 1)) as string);
    }
  }
  return names;
}

function parseSettings(text: string): HudSettings {
  let parsed: unknown;
  storedMemberOrder = [];
  try {
    parsed = JSON.parse(text);
  } catch {
    return { ...defaultSettings };
  }
  if (!isRecord(parsed)) return { ...defaultSettings };
  storedMemberOrder = topLevelMemberNames(text);
  const record: Record<string, unknown> = { ...parsed };
  for (const member of retiredMembers) delete record[member];
  record.edgeMargin = sanitiseEdgeMargin(record.edgeMargin);
  record.accentColor = sanitiseAccentColor(record.accentColor);
  for (const member of booleanMembers) {
    if (member in record && typeof record[member] !== 'boolean') delete record[member];
  }
  delete record[versionMember];
  // A flag that is not a boolean takes its default below; other members are
  // taken as stored; unknown ones follow the known ones.
  return { ...defaultSettings, ...record } as HudSettings;
}

/** The stored settings, sanitised; the defaults when nothing usable is stored. Never fails. */
export function loadSettings(): HudSettings {
  const stored = readKey(settingsStorageKey);
  if (!stored.ok) {
    unreadFallbacks.set(settingsStorageKey, serialiseSettings(defaultSettings));
    return { ...defaultSettings };
  }
  return parseSettings(stored.text ?? '{}');
}

// Known members in their fixed order, then further members in the record's
// order, then the version: written by hand because an object would move
// integer-like member names to the front.
function serialiseSettings(settings: HudSettings): string {
  const rank = (member: string): number => {
    const index = storedMemberOrder.indexOf(member);
    return index < 0 ? storedMemberOrder.length : index;
  };
  const further = Object.keys(settings)
    .filter((member) => member !== versionMember && !settingsMembers.includes(member))
    .sort((a, b) => rank(a) - rank(b));
  const parts: string[] = [];
  for (const member of [...settingsMembers, ...further]) {
    const value = JSON.stringify(settings[member]);
    if (value !== undefined) parts.push(`${JSON.stringify(member)}:${value}`);
  }
  parts.push(`${JSON.stringify(versionMember)}:${settingsVersion}`);
  return `{${parts.join(',')}}`;
}

/** Stores the settings with the version last; false when the storage refused them. */
export function saveSettings(settings: HudSettings): boolean {
  let text: string;
  try {
    text = serialiseSettings(settings);
  } catch {
    return false;
  }
  return writeKey(settingsStorageKey, text);
}

/** A copy with the look and placement members at their defaults; the rest kept. */
export function resetAppearanceSettings(settings: HudSettings): HudSettings {
  return {
    ...settings,
    edge: defaultSettings.edge,
    edgeMargin: defaultSettings.edgeMargin,
    compactMode: defaultSettings.compactMode,
    compactLabelChars: defaultSettings.compactLabelChars,
    compactShowElapsed: defaultSettings.compactShowElapsed,
    compactShowRemaining: defaultSettings.compactShowRemaining,
    accentColor: defaultSettings.accentColor,
  };
}
