// The shell's own operations for its views and keys. They are made once and
// read the latest values through a reference, so an operation made in an
// earlier render still acts on the values of the latest one.
import type { Dispatch, StateUpdater } from 'preact/hooks';
import { defaultSettings, resetAppearanceSettings, type DockEdge, type HudSettings } from '../engine/settings.ts';
import type { Announce } from './announce.ts';
import { closeAppWindow } from './bridge.ts';
import { clampIndex } from './editOperations.ts';
import type { Latest, OverlayKind, PageSnapshot } from './pageSnapshot.ts';

export interface ShellOperationDeps {
  latest: Latest<Pick<PageSnapshot, 'items' | 'settings'>>;
  /** The timeline's listbox element. */
  timelineElement: Latest<HTMLElement | null>;
  /** Makes the next dock request forget the remembered bar sizes. */
  pendingDimensionReset: { current: boolean };
  setSettings: (settings: HudSettings) => void;
  setSelectedIndex: (index: number) => void;
  setOpenOverlay: (overlay: OverlayKind | null) => void;
  setEditingIndex: (index: number | null) => void;
  setPromptIndex: (index: number | null) => void;
  setDockResetCount: Dispatch<StateUpdater<number>>;
  announce: Announce;
}

export interface ShellOperations {
  focusSegment: (index: number) => void;
  toggleCompact: () => void;
  resetAppearance: () => void;
  resetAllSettings: () => void;
  dockToEdge: (edge: DockEdge) => void;
  closeApp: () => void;
}

/** The text of a failure value: a rejection's error text unchanged. */
function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  try {
    return JSON.stringify(failure) ?? String(failure);
  } catch {
    return String(failure);
  }
}

export function createShellOperations(deps: ShellOperationDeps): ShellOperations {
  const { announce } = deps;

  const settingsReset = (next: HudSettings, message: string): void => {
    deps.pendingDimensionReset.current = true;
    deps.setSettings(next);
    // Makes the dock effect run even when no docking value changed.
    deps.setDockResetCount((count) => count + 1);
    announce(message);
  };

  return {
    focusSegment(index) {
      const target = clampIndex(index, deps.latest.current.items.length);
      deps.setSelectedIndex(target);
      requestAnimationFrame(() => {
        const segment = deps.timelineElement.current?.querySelector<HTMLElement>(`[data-timeline-index="${target}"]`);
        segment?.focus();
      });
    },

    toggleCompact() {
      deps.setOpenOverlay(null);
      deps.setEditingIndex(null);
      deps.setPromptIndex(null);
      const { settings } = deps.latest.current;
      const compactMode = !settings.compactMode;
      deps.setSettings({ ...settings, compactMode });
      announce(compactMode ? 'Compact mode enabled' : 'Compact mode disabled');
    },

    resetAppearance() {
      settingsReset(resetAppearanceSettings(deps.latest.current.settings), 'Appearance and layout reset');
    },

    resetAllSettings() {
      settingsReset({ ...defaultSettings }, 'All settings reset');
    },

    dockToEdge(edge) {
      deps.setSettings({ ...deps.latest.current.settings, edge });
      announce(`Docked to the ${edge} edge`);
    },

    closeApp() {
      closeAppWindow().catch((failure: unknown) => announce(`Could not close the window: ${failureText(failure)}`));
    },
  };
}
