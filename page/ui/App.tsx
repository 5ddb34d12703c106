// The page's one top-level view: it owns every piece of page state, derives
// the items, the clock and the position from it, runs the page's effects in
// their fixed order and renders the whole HUD.
import { useMemo, useRef, useState } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import { parseAgenda } from '../engine/agenda.ts';
import { formatClock, formatDuration } from '../engine/duration.ts';
import { positionAt, sumDurations } from '../engine/position.ts';
import type { HudSettings } from '../engine/settings.ts';
import { openPageStorage } from '../engine/storage.ts';
import { AgendaEditor } from './AgendaEditor.tsx';
import { useAccent } from './accent.ts';
import { createAnnounce, readyStatus } from './announce.ts';
import { CompactClocks, CompactWindowControls } from './CompactStrip.tsx';
import { useCustomCss } from './customCss.ts';
import { createEditOperations } from './editOperations.ts';
import { createKeyHandler } from './keyHandler.ts';
import { createPageSetters, useLatest, type OverlayKind, type PageSnapshot } from './pageSnapshot.ts';
import { useAlwaysOnTopSync, useDockSync, useEdgeLayout } from './placement.ts';
import { useSelectionClamp, useStored, useWindowKeyDown } from './shellEffects.ts';
import { createShellOperations } from './shellOperations.ts';
import { DRAG_REGION_ATTRIBUTE } from './shell/contract.ts';
import { pure } from './pure.ts';
import { CommandStrip } from './CommandStrip.tsx';
import { TopLine } from './TopLine.tsx';
import { playbackState, playButtonText, statusWord } from './status.ts';
import { ItemEditor, itemEditorKey } from './ItemEditor.tsx';
import { SettingsPanel } from './SettingsPanel.tsx';
import { Timeline } from './Timeline.tsx';
import { timelineClock } from './timelineClock.ts';
import { TimePrompt } from './TimePrompt.tsx';
import { usePromptRules } from './usePromptRules.ts';

// Views that do not follow the clock's every frame: each renders again only
// when one of its inputs changed.
const AgendaEditorView = pure(AgendaEditor);
const SettingsPanelView = pure(SettingsPanel);
const ItemEditorView = pure(ItemEditor);
const TimePromptView = pure(TimePrompt);
const CompactClocksView = pure(CompactClocks);
const CompactWindowControlsView = pure(CompactWindowControls);

// The clock texts show whole seconds: each is formatted when its second
// changes, not on every frame.
function useClockText(seconds: number): string {
  const whole = Math.max(0, Math.ceil(seconds));
  return useMemo(() => formatClock(whole), [whole]);
}

export function App() {
  // --- State -------------------------------------------------------------
  // Set through the page setters below, never directly.
  const [storage] = useState(openPageStorage);
  const [agendaText, storeAgendaText] = useState(storage.loadAgendaText);
  const [settings, storeSettings] = useState<HudSettings>(storage.loadSettings);
  const [openOverlay, storeOpenOverlay] = useState<OverlayKind | null>(null);
  const [selectedIndex, storeSelectedIndex] = useState(0);
  const [editingIndex, storeEditingIndex] = useState<number | null>(null);
  const [promptIndex, storePromptIndex] = useState<number | null>(null);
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
  const totalText = useMemo(() => formatDuration(total), [total]);
  const clock = timelineClock(total);
  const position = useMemo(() => positionAt(items, clock.elapsedSeconds), [items, clock.elapsedSeconds]);
  const currentItem: AgendaItem | undefined = position.currentIndex === -1 ? undefined : items[position.currentIndex];
  const compactActive = settings.compactMode && openOverlay === null && editingIndex === null;
  const status = statusWord(clock, position);
  const playback = playbackState(clock, position);
  const currentRemaining = currentItem ? position.currentRemainingSeconds : 0;
  const totalRemaining = Math.max(0, total - position.elapsedSeconds);
  const locked = settings.locked;
  // The clocks show whole seconds (rounded up), so they change once a second.
  const wholeElapsed = Math.ceil(position.elapsedSeconds);
  const compactPosition = useMemo(() => ({ elapsedSeconds: wholeElapsed }), [wholeElapsed]);
  const remainingText = useClockText(currentRemaining);
  const elapsedText = useClockText(position.elapsedSeconds);

  // The latest values, for the operations and the key handler; the setters
  // write them at once.
  const latest = useLatest<PageSnapshot>({
    items,
    position,
    selectedIndex,
    settings,
    openOverlay,
    editingIndex,
    promptIndex,
  });
  const { setAgendaText, setSettings, setOpenOverlay, setSelectedIndex, setEditingIndex, setPromptIndex, followElapsed } =
    useMemo(
    () =>
      createPageSetters(latest, {
        agendaText: storeAgendaText,
        settings: storeSettings,
        openOverlay: storeOpenOverlay,
        selectedIndex: storeSelectedIndex,
        editingIndex: storeEditingIndex,
        promptIndex: storePromptIndex,
      }),
    [latest],
  );

  // --- Operations (made once; they read the latest values) ----------------
  const operations = useMemo(() => {
    const announce = createAnnounce(setStatusText);
    const shell = createShellOperations({
      latest,
      timelineElement,
      pendingDimensionReset,
      setSettings,
      setSelectedIndex,
      setOpenOverlay,
      setEditingIndex,
      setPromptIndex,
      setDockResetCount,
      announce,
    });
    const edits = createEditOperations({
      latest,
      promptedKeys,
      setAgendaText,
      setSelectedIndex,
      setEditingIndex,
      setPromptIndex,
      // A second skip or restart in the same task starts from where this one left the clock.
      clock: {
        setElapsedSeconds(seconds) {
          clock.setElapsedSeconds(seconds);
          followElapsed(seconds);
        },
        restart() {
          clock.restart();
          followElapsed(0);
        },
      },
      announce,
      focusSegment: shell.focusSegment,
    });
    const onKeyDown = createKeyHandler(latest, {
      setOpenOverlay,
      setEditingIndex,
      setPromptIndex,
      setSettings,
      toggleClock: clock.toggle,
      toggleCompact: shell.toggleCompact,
      focusSegment: shell.focusSegment,
      edits,
    });
    const view = {
      openAgenda: () => setOpenOverlay('agenda'),
      openSettings: () => setOpenOverlay('settings'),
      closeOverlay: () => setOpenOverlay(null),
      closeItemEditor: () => setEditingIndex(null),
      dismissPrompt: () => setPromptIndex(null),
      oneMinuteLess: () => edits.adjustItem(-1),
      oneMinuteMore: () => edits.adjustItem(1),
    };
    return { announce, ...shell, edits, onKeyDown, ...view };
    // Made once: the clock's operations and the setters never change, and
    // every other value is read through `latest`.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, []);
  const { toggleCompact, closeApp, edits, openAgenda, openSettings, closeOverlay, oneMinuteLess, oneMinuteMore } = operations;

  // --- Effects, in the order the shell runs them -------------------------
  // Store the agenda text, then the settings, whenever they change.
  useStored(agendaText, storage.saveAgendaText);
  useStored(settings, storage.saveSettings);
  // The accent colour on the root element.
  useAccent(settings.accentColor);
  // The edge's layout before the first paint; then the dock request and the
  // window level for the host.
  useEdgeLayout(settings.edge);
  useDockSync({ settings, compactActive, dockResetCount, pendingDimensionReset, setStatusText });
  useAlwaysOnTopSync(settings.alwaysOnTop, setStatusText);
  // The user stylesheet: loaded and subscribed to after the first render only.
  useCustomCss(setCustomCssPath);
  // The selection stays within the items.
  useSelectionClamp(items.length, setSelectedIndex);
  // The remaining-time prompt: the trigger, the move-away rule, the timed dismissal.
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
  // The keyboard: one handler for the life of the page.
  useWindowKeyDown(operations.onKeyDown);

  // --- View ----------------------------------------------------------------
  const dragRegion = locked ? {} : { [DRAG_REGION_ATTRIBUTE]: 'true' };
  const promptItem = promptIndex === null ? undefined : items[promptIndex];
  const editingItem = editingIndex === null ? undefined : items[editingIndex];

  return (
    <main class="app-shell" data-locked={String(locked)} data-compact={String(compactActive)}>
      <div class="hud" {...dragRegion}>
        <TopLine
          locked={locked}
          running={clock.running}
          currentLabel={currentItem?.label}
          remainingText={remainingText}
          openAgenda={openAgenda}
          toggleCompact={toggleCompact}
          openSettings={openSettings}
          closeApp={closeApp}
        />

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
            <CompactClocksView
              position={compactPosition}
              currentRemaining={Math.ceil(currentRemaining)}
              totalRemaining={Math.ceil(totalRemaining)}
              statusWord={status}
              settings={settings}
            />
            <CompactWindowControlsView settings={settings} dockToEdge={operations.dockToEdge} toggleCompact={toggleCompact} />
          </>
        )}

        <CommandStrip
          running={clock.running}
          playText={playButtonText(clock, position)}
          hasItems={items.length > 0}
          hasCurrentItem={currentItem !== undefined}
          locked={locked}
          elapsedText={elapsedText}
          totalText={totalText}
          toggleClock={clock.toggle}
          restart={edits.restartTimeline}
          oneMinuteLess={oneMinuteLess}
          oneMinuteMore={oneMinuteMore}
          skip={edits.skipCurrent}
        />
      </div>

      {openOverlay === 'agenda' && !locked && (
        <AgendaEditorView
          value={agendaText}
          itemCount={items.length}
          totalLabel={totalText}
          onChange={setAgendaText}
          onClose={closeOverlay}
        />
      )}
      {openOverlay === 'settings' && (
        <SettingsPanelView
          settings={settings}
          customCssPath={customCssPath}
          onChange={setSettings}
          onResetAppearance={operations.resetAppearance}
          onResetAll={operations.resetAllSettings}
          onClose={closeOverlay}
        />
      )}
      {editingItem && editingIndex !== null && !locked && (
        <ItemEditorView
          key={itemEditorKey(editingIndex, editingItem)}
          item={editingItem}
          onSave={edits.saveItem}
          onClose={operations.closeItemEditor}
        />
      )}
      {!settings.compactMode && promptItem && (
        <TimePromptView
          item={promptItem}
          secondsRemaining={Math.ceil(position.currentRemainingSeconds)}
          onExtend={edits.extendCurrent}
          onSkip={edits.skipCurrent}
          onDismiss={operations.dismissPrompt}
        />
      )}

      <div class="sr-status" role="status" aria-live="polite">
        {statusText}
      </div>
    </main>
  );
}
