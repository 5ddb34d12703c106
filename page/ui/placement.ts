// The page side of window placement: the two window requests and the shell
// effects that send them whenever the values driving the window change.
import { useEffect, useLayoutEffect } from 'preact/hooks';
import type { HudSettings } from '../engine/settings.ts';
import { invokeCommand } from './bridge.ts';
import { useLatest } from './pageSnapshot.ts';

const dockFailureText = 'Could not dock the window';
const levelFailureText = 'Could not change window level';

/** Sets the root's data-edge at once, then asks the host to dock. */
export async function requestDock(
  edge: string,
  compactMode: boolean,
  compactLabelChars: number,
  edgeMargin: number,
  resetDimensions = false,
): Promise<void> {
  document.documentElement.setAttribute('data-edge', edge);
  await invokeCommand('dock_window', { edge, compactMode, compactLabelChars, edgeMargin, resetDimensions });
}

export async function requestAlwaysOnTop(alwaysOnTop: boolean): Promise<void> {
  await invokeCommand('set_always_on_top', { alwaysOnTop });
}

export interface DockSyncInputs {
  settings: Pick<HudSettings, 'edge' | 'compactLabelChars' | 'edgeMargin'>;
  compactActive: boolean;
  dockResetCount: number;
  /** Set by the settings resets; the next request takes it and clears it. */
  pendingDimensionReset: { current: boolean };
  /** Written directly: the failure text stays until another status replaces it. */
  setStatusText: (text: string) => void;
}

/** One dock request for the current values; not awaited. */
export function syncDock({ settings, compactActive, pendingDimensionReset, setStatusText }: DockSyncInputs): void {
  const resetDimensions = pendingDimensionReset.current;
  pendingDimensionReset.current = false;
  requestDock(settings.edge, compactActive, settings.compactLabelChars, settings.edgeMargin, resetDimensions).catch(
    () => setStatusText(dockFailureText),
  );
}

export function syncAlwaysOnTop(alwaysOnTop: boolean, setStatusText: (text: string) => void): void {
  requestAlwaysOnTop(alwaysOnTop).catch(() => setStatusText(levelFailureText));
}

/**
 * The edge's layout from the first frame on: the root's data-edge follows
 * the setting before the page paints, so a start in a vertical dock never
 * shows the horizontal layout first. The dock request writes it again.
 */
export function useEdgeLayout(edge: string): void {
  useLayoutEffect(() => document.documentElement.setAttribute('data-edge', edge), [edge]);
}

/** The shell's dock effect: runs when any of the five values changed. */
export function useDockSync(inputs: DockSyncInputs): void {
  const { settings, compactActive, dockResetCount } = inputs;
  // The request takes the inputs of the render that changed one of them.
  const latest = useLatest(inputs);
  useEffect(
    () => syncDock(latest.current),
    [latest, compactActive, settings.compactLabelChars, settings.edge, settings.edgeMargin, dockResetCount],
  );
}

/** The shell's window-level effect. */
export function useAlwaysOnTopSync(alwaysOnTop: boolean, setStatusText: (text: string) => void): void {
  useEffect(() => syncAlwaysOnTop(alwaysOnTop, setStatusText), [alwaysOnTop, setStatusText]);
}
