// The settings record: its members and defaults, how a stored text is read
// back into a record (sanitising what a user or an older page left there) and
// the text a record is stored as. Pure; where the text lives is storage.ts's.
import { edgeMarginRange, wholeWithin } from './limits.ts';

export const settingsStorageKey = 'lumivane.settings';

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

/**
 * Settings as read from a stored text, with the names of its members in the
 * order they were stored. An object lists integer-like names first whatever
 * their place, so the order is taken from the text itself and used again
 * when further members are written.
 */
export interface StoredSettings {
  readonly settings: HudSettings;
  readonly memberOrder: readonly string[];
}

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

/** The settings a stored text holds, sanitised; the defaults when it holds no object. Never fails. */
export function readSettingsText(text: string): StoredSettings {
  let parsed: unknown;
  try {
    parsed = JSON.parse(text);
  } catch {
    return { settings: { ...defaultSettings }, memberOrder: [] };
  }
  if (!isRecord(parsed)) return { settings: { ...defaultSettings }, memberOrder: [] };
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
  return { settings: { ...defaultSettings, ...record } as HudSettings, memberOrder: topLevelMemberNames(text) };
}

/**
 * The stored text of the settings: known members in their fixed order, then
 * further members in `memberOrder` (those it lacks last), then the version.
 * Written by hand because an object would move integer-like member names to
 * the front. Throws when a member cannot be written as JSON.
 */
export function settingsText(settings: HudSettings, memberOrder: readonly string[] = []): string {
  const rank = (member: string): number => {
    const index = memberOrder.indexOf(member);
    return index < 0 ? memberOrder.length : index;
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
