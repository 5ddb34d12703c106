// The agenda text and the settings record, kept in the page's local storage.
// The settings' stored form is settings.ts's; this module reads and writes.
import { defaultSettings, readSettingsText, settingsStorageKey, settingsText, type HudSettings } from './settings.ts';

export const agendaStorageKey = 'lumivane.agenda';

export const defaultAgendaText = 'Welcome & context 5m\nDeep work 20m\nReview 10m\nWrap up 5m';

/** The page's stored agenda text and settings; the page opens it once. */
export interface PageStorage {
  /** The stored agenda text as it was saved; the default agenda when none is stored. */
  loadAgendaText(): string;
  /** Stores the text; false when the storage refused it. */
  saveAgendaText(text: string): boolean;
  /** The stored settings, sanitised; the defaults when nothing usable is stored. Never fails. */
  loadSettings(): HudSettings;
  /** Stores the settings with the version last; false when the storage refused them. */
  saveSettings(settings: HudSettings): boolean;
}

// Local storage may be switched off (reading it throws) or full (writing
// throws). Neither may break the page. A failed write leaves the stored value
// as it was, and the page keeps its state and writes again at the next
// change. When a key could not be read, the fallback that stood in for it is
// not written over the unread value: only a real change replaces it.

type Read = { ok: true; text: string | null } | { ok: false };

function pageStorage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

/** Access to the stored values; its methods may be passed on alone. */
export function openPageStorage(): PageStorage {
  const unreadFallbacks = new Map<string, string>();
  // The order the loaded settings' members were stored in.
  let memberOrder: readonly string[] = [];

  const readKey = (key: string): Read => {
    try {
      const storage = pageStorage();
      if (!storage) return { ok: false };
      const text = storage.getItem(key);
      unreadFallbacks.delete(key);
      return { ok: true, text };
    } catch {
      return { ok: false };
    }
  };

  const writeKey = (key: string, text: string): boolean => {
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
  };

  return {
    loadAgendaText() {
      const stored = readKey(agendaStorageKey);
      if (!stored.ok) {
        unreadFallbacks.set(agendaStorageKey, defaultAgendaText);
        return defaultAgendaText;
      }
      return stored.text ?? defaultAgendaText;
    },

    saveAgendaText(text) {
      return writeKey(agendaStorageKey, text);
    },

    loadSettings() {
      const stored = readKey(settingsStorageKey);
      if (!stored.ok) {
        unreadFallbacks.set(settingsStorageKey, settingsText(defaultSettings));
        return { ...defaultSettings };
      }
      const read = readSettingsText(stored.text ?? '{}');
      memberOrder = read.memberOrder;
      return read.settings;
    },

    saveSettings(settings) {
      let text: string;
      try {
        text = settingsText(settings, memberOrder);
      } catch {
        return false;
      }
      return writeKey(settingsStorageKey, text);
    },
  };
}
