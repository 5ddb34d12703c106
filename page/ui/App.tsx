// The page's one top-level view: it owns every piece of page state, derives
// the items, the clock and the position from it, runs the page's effects in
// their fixed order and renders the whole HUD.
import { useEffect, useMemo, useRef, useState } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import { parseAgenda } from '../engine/agenda.ts';
import { timelineClock } from '../engine/clock.ts';
import { formatClock, formatDuration } from '../engine/duration.ts';
import { positionAt, sumDurations, type TimelinePosition } from '../engine/position.ts';
import {
  defaultSettings,
  loadAgendaText,
  loadSettings,
  resetAppearanceSettings,
  saveAgendaText,
  saveSettings,
  type DockEdge,
  type HudSettings,
} from '../engine/storage.ts';
import { useAccent } from './accent.ts';
import { createAnnounce, readyStatus } from './announce.ts';
import { closeAppWindow } from './bridge.ts';
import { CompactClocks, CompactWindowControls } from './CompactStrip.tsx';
import { useCustomCss } from './customCss.ts';
import { createEditOperations } from './editOperations.ts';
import {
  CloseIcon,
  EditIcon,
  EnterCompactIcon,
  LockIcon,
  PauseIcon,
  PlayIcon,
  RestartIcon,
  SettingsIcon,
} from './icons.tsx';
import { handleKeyDown, type KeyboardContext, type OverlayKind } from './keyboard.ts';
import { useAlwaysOnTopSync, useDockSync } from './placement.ts';
import { DRAG_REGION_ATTRIBUTE } from './shell/contract.ts';
import { playbackState, playButtonText, statusWord } from './status.ts';
import { Timeline } from './Timeline.tsx';
import { TimePrompt } from './TimePrompt.tsx';
import { usePromptRules } from './usePromptRules.ts';

export type { OverlayKind };

/** A reference that every render sets again, read by operations made earlier. */
function useLatest<T>(value: T): { current: T } {
  const ref = useRef(value);
  ref.current = value;
  return ref;
}

/** The text of a failure value: a rejection's error text unchanged. */
export function failureText(failure: unknown): string {
  if (typeof failure === 'string') return failure;
  if (failure instanceof Error) return failure.message;
  try {
    return JSON.stringify(failure) ?? String(failure);
  } catch {
    return String(failure);
  }
}

function clampSelection(index: number, count: number): number {
  return Math.max(0, Math.min(index, count - 1));
}

export function App() {
  // --- State -------------------------------------------------------------
  const [agendaText, setAgendaText] = useState(loadAgendaText);
  const [settings, setSettings] = useState<HudSettings>(loadSettings);
  const [openOverlay, setOpenOverlay] = useState<OverlayKind | null>(null);
  const [selectedIndex, setSelectedIndex] = useState(0);
  const [editingIndex, setEditingIndex] = useState<number | null>(null);
  const [promptIndex, setPromptIndex] = useState<number | null>(null);
  const [customCssPath, setCustomCssPath] = useState('');
  const [statusText, setStatusText] = useState(readyStatus);
  const [dockResetCount, setDockResetCount] = useState(0);

  // --- References --------------------------------------------------------
  const timelineElement = useRef<HTMLDivElement>(null);
  const pendingDimensionReset = useRef(false);
  const promptedKeys = useRef(new Set<string>());

  // --- Derived values ----------------------------------------------------
  const items = useMemo(() => parseAgenda(agendaText), [agendaText]);
  const total = useMemo(() => sumDurations(items), [items]);
  const clock = timelineClock(total);
  const position = useMemo(() => positionAt(items, clock.elapsedSeconds), [items, clock.elapsedSeconds]);
  const currentItem: AgendaItem | undefined = position.currentIndex === -1 ? undefined : items[position.currentIndex];
  const compactActive = settings.compactMode && openOverlay === null && editingIndex === null;
  const status = statusWord(clock, position);
  const playback = playbackState(clock, position);
  const currentRemaining = currentItem ? position.currentRemainingSeconds : 0;
  const totalRemaining = Math.max(0, total - position.elapsedSeconds);
  const locked = settings.locked;

  // Latest values for the operations and the key handler.
  const itemsRef = useLatest<readonly AgendaItem[]>(items);
  const positionRef = useLatest<TimelinePosition>(position);
  const selectedIndexRef = useLatest(selectedIndex);
  const settingsRef = useLatest(settings);
  const openOverlayRef = useLatest(openOverlay);
  const promptIndexRef = useLatest(promptIndex);
  const editingIndexRef = useLatest(editingIndex);

  // --- Operations (made once; they read the latest values) ----------------
  const operations = useMemo(() => {
    const announce = createAnnounce(setStatusText);

    const focusSegment = (index: number): void => {
      const target = clampSelection(index, itemsRef.current.length);
      setSelectedIndex(target);
      requestAnimationFrame(() => {
        const segment = timelineElement.current?.querySelector<HTMLElement>(`[data-timeline-index="${target}"]`);
        segment?.focus();
      });
    };

    const toggleCompact = (): void => {
      setOpenOverlay(null);
      setEditingIndex(null);
      setPromptIndex(null);
      const compactMode = !settingsRef.current.compactMode;
      setSettings({ ...settingsRef.current, compactMode });
      announce(compactMode ? 'Compact mode enabled' : 'Compact mode disabled');
    };

    const resetAppearance = (): void => {
      pendingDimensionReset.current = true;
      setSettings(resetAppearanceSettings(settingsRef.current));
      setDockResetCount((count) => count + 1);
      announce('Appearance and layout reset');
    };

    const resetAllSettings = (): void => {
      pendingDimensionReset.current = true;
      setSettings({ ...defaultSettings });
      setDockResetCount((count) => count + 1);
      announce('All settings reset');
    };

    const dockToEdge = (edge: DockEdge): void => {
      setSettings({ ...settingsRef.current, edge });
      announce(`Docked to the ${edge} edge`);
    };

    const closeApp = (): void => {
      closeAppWindow().catch((failure: unknown) => announce(`Could not close the window: ${failureText(failure)}`));
    };

    const edits = createEditOperations({
      items: itemsRef,
      position: positionRef,
      selectedIndex: selectedIndexRef,
      settings: settingsRef,
      editingIndex: editingIndexRef,
      promptedKeys,
      setAgendaText,
      setSelectedIndex,
      setEditingIndex,
      setPromptIndex,
      clock,
      announce,
      focusSegment,
    });

    return { announce, focusSegment, toggleCompact, resetAppearance, resetAllSettings, dockToEdge, closeApp, edits };
  }, []);
  const { focusSegment, toggleCompact, closeApp, edits } = operations;

  // --- Effects, in their fixed order ---------------------------------------
  // 1, 2: store the agenda text and the settings.
  useEffect(() => {
    saveAgendaText(agendaText);
  }, [agendaText]);
  useEffect(() => {
    saveSettings(settings);
  }, [settings]);
  // 3: the accent colour on the root element.
  useAccent(settings.accentColor);
  // 4, 5: window placement and level.
  useDockSync({ settings, compactActive, dockResetCount, pendingDimensionReset, setStatusText });
  useAlwaysOnTopSync(settings.alwaysOnTop, setStatusText);
  // 6: the user stylesheet, once.
  useCustomCss(setCustomCssPath);
  // 7: the selection clamp.
  useEffect(() => {
    setSelectedIndex((index) => clampSelection(index, items.length));
  }, [items.length]);
  // 8, 9, 10: the remaining-time prompt rules.
  usePromptRules({
    position,
    currentItem,
    running: clock.running,
    warningSeconds: settings.warningSeconds,
    compactMode: settings.compactMode,
    promptIndex,
    setPromptIndex,
    promptedKeys,
  });
  // 11: the key handler.
  useEffect(() => {
    const context: KeyboardContext = {
      editingIndex,
      items: itemsRef,
      selectedIndex: selectedIndexRef,
      settings: settingsRef,
      openOverlay: openOverlayRef,
      promptIndex: promptIndexRef,
      setOpenOverlay,
      setEditingIndex,
      setPromptIndex,
      setSettings,
      toggleClock: clock.toggle,
      toggleCompact,
      focusSegment,
      operations: edits,
    };
    const onKeyDown = (event: KeyboardEvent): void => handleKeyDown(event, context);
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, [editingIndex, edits, toggleCompact, focusSegment, clock.toggle]);

  // --- View ----------------------------------------------------------------
  const dragRegion = locked ? {} : { [DRAG_REGION_ATTRIBUTE]: 'true' };
  const promptItem = promptIndex === null ? undefined : items[promptIndex];
  const editingItem = editingIndex === null ? undefined : items[editingIndex];

  return (
    <main class="app-shell" data-locked={String(locked)} data-compact={String(compactActive)}>
      <div class="hud" {...dragRegion}>
        <header class="topline" {...dragRegion}>
          <div class="identity" {...dragRegion}>
            <span class={clock.running ? 'status-dot running' : 'status-dot'} />
            <span class="app-name">Lumivane</span>
          </div>
          <div class="now" aria-live="polite">
            {currentItem && <span class="now-label">{currentItem.label}</span>}
            <strong>{formatClock(currentRemaining)}</strong>
          </div>
          <nav class="window-actions" aria-label="Application actions">
            <button
              type="button"
              class="icon-button"
              title="Edit agenda · Ctrl+E"
              aria-label="Edit agenda"
              disabled={locked}
              onClick={() => setOpenOverlay('agenda')}
            >
              <EditIcon />
            </button>
            <button
              type="button"
              class="icon-button"
              title="Enter compact mode · Ctrl+Alt+C"
              aria-label="Enter compact mode"
              onClick={toggleCompact}
            >
              <EnterCompactIcon />
            </button>
            <button
              type="button"
              class="icon-button"
              title="Settings · Ctrl+,"
              aria-label="Open settings"
              onClick={() => setOpenOverlay('settings')}
            >
              <SettingsIcon />
            </button>
            <button type="button" class="icon-button" title="Close Lumivane" aria-label="Close Lumivane" onClick={closeApp}>
              <CloseIcon />
            </button>
          </nav>
        </header>

        <section class="timeline-region" aria-label="Lumivane">
          <Timeline
            items={items}
            position={position}
            selectedIndex={selectedIndex}
            onSelect={setSelectedIndex}
            onEdit={setEditingIndex}
            locked={locked}
            edge={settings.edge}
            playbackState={playback}
            labelCharacterLimit={compactActive ? settings.compactLabelChars : null}
            timelineRef={timelineElement}
          />
        </section>

        {compactActive && (
          <>
            <CompactClocks
              position={position}
              currentRemaining={currentRemaining}
              totalRemaining={totalRemaining}
              statusWord={status}
              settings={settings}
            />
            <CompactWindowControls settings={settings} dockToEdge={operations.dockToEdge} toggleCompact={toggleCompact} />
          </>
        )}

        <footer class="command-strip">
          <div class="transport">
            <button
              type="button"
              class="play-button"
              aria-label={clock.running ? 'Pause timeline' : 'Start timeline'}
              disabled={items.length === 0}
              onClick={clock.toggle}
            >
              {clock.running ? <PauseIcon /> : <PlayIcon />}
              <span>{playButtonText(clock, position)}</span>
              <kbd>Space</kbd>
            </button>
            <button type="button" class="text-button" title="Restart · Ctrl+R" onClick={edits.restartTimeline}>
              <RestartIcon />
              Restart
            </button>
          </div>
          <div class="quick-actions">
            <button type="button" class="text-button" disabled={!currentItem} onClick={() => edits.adjustItem(-1)}>
              {'\u22121 min '}
              <kbd>{'\u2212'}</kbd>
            </button>
            <button type="button" class="text-button" disabled={!currentItem} onClick={() => edits.adjustItem(1)}>
              {'+1 min '}
              <kbd>+</kbd>
            </button>
            <button type="button" class="text-button" disabled={!currentItem} onClick={edits.skipCurrent}>
              {'Skip '}
              <kbd>S</kbd>
            </button>
            {locked && (
              <span class="locked-label">
                <LockIcon />
                {' Locked'}
              </span>
            )}
          </div>
          <span class="overall-time">
            {formatClock(position.elapsedSeconds)} <i>/</i> {formatDuration(total)}
          </span>
        </footer>
      </div>

      {/* Overlays, each only while its condition holds:
          AgendaEditor    openOverlay === 'agenda' && !locked
          SettingsPanel   openOverlay === 'settings' (customCssPath, resetAppearance, resetAllSettings)
          ItemEditor      editingItem && !locked (onSave = edits.saveItem) */}
      {!settings.compactMode && promptItem && (
        <TimePrompt
          item={promptItem}
          secondsRemaining={position.currentRemainingSeconds}
          onExtend={edits.extendCurrent}
          onSkip={edits.skipCurrent}
          onDismiss={() => setPromptIndex(null)}
        />
      )}

      <div class="sr-status" role="status" aria-live="polite">
        {statusText}
      </div>
    </main>
  );
}
