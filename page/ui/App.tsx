// The page's one top-level view: it owns every piece of page state, derives
// the items, the clock and the position from it, runs the page's effects in
// their fixed order and renders the whole HUD.
//
// While the clock runs it renders on every animation frame, and almost every
// such frame changes nothing on screen. In the web view's engine such a
// frame costs what it runs and what it leaves behind, so it makes as little
// as it can: the state is one record, and the derived values and the props
// of every view but the timeline are kept (see memo.ts) and made anew only
// when one of their values changed; a pure view handed the same props again
// renders nothing. The effects live in a view of their own, kept the same
// way.
import { createRef, type RefObject } from 'preact';
import { useRef, useState } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import { formatClock } from '../engine/duration.ts';
import { isPromptDue } from '../engine/promptTrigger.ts';
import { positionAt, type TimelinePosition } from '../engine/position.ts';
import { openPageStorage } from '../engine/storage.ts';
import { AgendaEditor, type AgendaEditorProps } from './AgendaEditor.tsx';
import { rememberAgenda, type AgendaOfText } from './agendaOfText.ts';
import { createAnnounce } from './announce.ts';
import {
  CompactClocks,
  CompactWindowControls,
  type CompactClocksProps,
  type CompactWindowControlsProps,
} from './CompactStrip.tsx';
import { createEditOperations } from './editOperations.ts';
import { createKeyHandler } from './keyHandler.ts';
import { Kept } from './memo.ts';
import { useModalFocus } from './modalFocus.ts';
import {
  createPageSetters,
  initialPageState,
  pageStateSetters,
  type PageSnapshot,
  type PageState,
} from './pageSnapshot.ts';
import { createShellOperations } from './shellOperations.ts';
import { AppEffects, type AppEffectsProps } from './AppEffects.tsx';
import { keptElement, pure } from './pure.ts';
import { CommandStrip, type CommandStripProps } from './CommandStrip.tsx';
import { TopLine, type TopLineProps } from './TopLine.tsx';
import { playbackState, playButtonText, statusWord } from './status.ts';
import { ItemEditor, itemEditorKey, type ItemEditorProps } from './ItemEditor.tsx';
import { SettingsPanel, type SettingsPanelProps } from './SettingsPanel.tsx';
import { Timeline } from './Timeline.tsx';
import { timelineClock, type ClockState } from './timelineClock.ts';
import { TimePrompt, type TimePromptProps } from './TimePrompt.tsx';

// Views that do not follow the clock's every frame: each renders again only
// when one of its inputs changed.
const AgendaEditorView = pure(AgendaEditor);
const SettingsPanelView = pure(SettingsPanel);
const ItemEditorView = pure(ItemEditor);
const TimePromptView = pure(TimePrompt);
const CompactClocksView = pure(CompactClocks);
const CompactWindowControlsView = pure(CompactWindowControls);
const AppEffectsView = pure(AppEffects);

/** What follows the timeline region inside the panel. */
interface HudEndProps {
  compactClocks: CompactClocksProps | null;
  compactControls: CompactWindowControlsProps | null;
  commandStrip: CommandStripProps;
}

const HudEnd = pure(({ compactClocks, compactControls, commandStrip }: HudEndProps) => (
  <>
    {compactClocks && keptElement(CompactClocksView, compactClocks)}
    {compactControls && keptElement(CompactWindowControlsView, compactControls)}
    {keptElement(CommandStrip, commandStrip)}
  </>
));

/** What follows the panel: the overlays that show, the status region and the effects. */
interface ShellEndProps {
  agendaEditor: AgendaEditorProps | null;
  settingsPanel: SettingsPanelProps | null;
  itemEditor: { key: string; props: ItemEditorProps } | null;
  timePrompt: TimePromptProps | null;
  statusText: string;
  effects: AppEffectsProps;
}

function ShellEndView({ agendaEditor, settingsPanel, itemEditor, timePrompt, statusText, effects }: ShellEndProps) {
  // The top-most dialog keeps the focus; the status region goes on speaking beside it.
  const status = useRef<HTMLDivElement>(null);
  useModalFocus(status);
  return (
    <>
      {agendaEditor && keptElement(AgendaEditorView, agendaEditor)}
      {settingsPanel && keptElement(SettingsPanelView, settingsPanel)}
      {itemEditor && keptElement(ItemEditorView, itemEditor.props, itemEditor.key)}
      {timePrompt && keptElement(TimePromptView, timePrompt)}
      <div ref={status} class="sr-status" role="status" aria-live="polite">
        {statusText}
      </div>
      {keptElement(AppEffectsView, effects)}
    </>
  );
}

const ShellEnd = pure(ShellEndView);

/** What the operations read and write besides the state. */
interface ShellReferences {
  latest: { current: PageSnapshot };
  agendaOf: AgendaOfText;
  timelineElement: RefObject<HTMLDivElement>;
  pendingDimensionReset: { current: boolean };
  promptedKeys: { current: Set<string> };
}

/** The shell's start: the storage, the first state, and the slots of its kept values. */
function startShell() {
  const storage = openPageStorage();
  const initial = initialPageState(storage);
  // Parsed once here: the first render finds the stored text already parsed.
  const agendaOf = rememberAgenda();
  const { items } = agendaOf(initial.agendaText);
  // The latest values, for the operations and the key handler; every render
  // sets them again and the setters write them at once.
  const latest: { current: PageSnapshot } = {
    current: {
      items,
      position: positionAt(items, 0),
      selectedIndex: initial.selectedIndex,
      settings: initial.settings,
      openOverlay: initial.openOverlay,
      editingIndex: initial.editingIndex,
      promptIndex: initial.promptIndex,
    },
  };
  return {
    storage,
    initial,
    latest,
    timelineElement: createRef<HTMLDivElement>(),
    pendingDimensionReset: { current: false },
    promptedKeys: { current: new Set<string>() },
    /** Made at the first render, once the state's setter and the clock are there. */
    operations: undefined as Operations | undefined,
    agendaOf,
    position: new Kept<TimelinePosition>(),
    // The clock texts show whole seconds: each is formatted when its second changes.
    remainingText: new Kept<string>(),
    elapsedText: new Kept<string>(),
    promptPosition: new Kept<TimelinePosition>(),
    // The views' props: a record is made anew only when one of its values changed.
    topLine: new Kept<TopLineProps>(),
    compactClocks: new Kept<CompactClocksProps>(),
    compactControls: new Kept<CompactWindowControlsProps>(),
    commandStrip: new Kept<CommandStripProps>(),
    hudEnd: new Kept<HudEndProps>(),
    agendaEditor: new Kept<AgendaEditorProps>(),
    settingsPanel: new Kept<SettingsPanelProps>(),
    itemEditor: new Kept<{ key: string; props: ItemEditorProps }>(),
    timePrompt: new Kept<TimePromptProps>(),
    effects: new Kept<AppEffectsProps>(),
    shellEnd: new Kept<ShellEndProps>(),
  };
}

/** The operations for the views and the keys: made once, they read the latest values. */
function createOperations(shell: ShellReferences, storePage: Parameters<typeof pageStateSetters>[0], clock: ClockState) {
  const { latest, agendaOf, timelineElement, pendingDimensionReset, promptedKeys } = shell;
  const fields = pageStateSetters(storePage);
  const setters = createPageSetters(latest, fields, agendaOf);
  const { setAgendaText, setSettings, setOpenOverlay, setSelectedIndex, setEditingIndex, setPromptIndex, followElapsed } =
    setters;
  const announce = createAnnounce(fields.statusText);
  const shellOperations = createShellOperations({
    latest,
    timelineElement,
    pendingDimensionReset,
    setSettings,
    setSelectedIndex,
    setOpenOverlay,
    setEditingIndex,
    setPromptIndex,
    setDockResetCount: fields.dockResetCount,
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
    focusSegment: shellOperations.focusSegment,
  });
  const onKeyDown = createKeyHandler(latest, {
    setOpenOverlay,
    setEditingIndex,
    setPromptIndex,
    setSettings,
    toggleClock: clock.toggle,
    toggleCompact: shellOperations.toggleCompact,
    focusSegment: shellOperations.focusSegment,
    edits,
  });
  return {
    ...shellOperations,
    ...setters,
    setStatusText: fields.statusText,
    setCustomCssPath: fields.customCssPath,
    toggleClock: clock.toggle,
    edits,
    onKeyDown,
    openAgenda: () => setOpenOverlay('agenda'),
    openSettings: () => setOpenOverlay('settings'),
    closeOverlay: () => setOpenOverlay(null),
    closeItemEditor: () => setEditingIndex(null),
    dismissPrompt: () => setPromptIndex(null),
    oneMinuteLess: () => edits.adjustItem(-1),
    oneMinuteMore: () => edits.adjustItem(1),
  };
}

type Operations = ReturnType<typeof createOperations>;

export function App() {
  // --- State -------------------------------------------------------------
  // One record, set through the page setters, never directly.
  const [shell] = useState(startShell);
  const [page, storePage] = useState<PageState>(shell.initial);
  const { agendaText, settings, openOverlay, selectedIndex, editingIndex, promptIndex, customCssPath, statusText } = page;

  // --- Derived values ----------------------------------------------------
  const { items, total, totalText } = shell.agendaOf(agendaText);
  const clock = timelineClock(total);
  const elapsed = clock.elapsedSeconds;
  const running = clock.running;
  if (shell.position.changed(items, elapsed)) shell.position.value = positionAt(items, elapsed);
  const position = shell.position.value;
  const currentIndex = position.currentIndex;
  const currentItem: AgendaItem | undefined = currentIndex === -1 ? undefined : items[currentIndex];
  const compactActive = settings.compactMode && openOverlay === null && editingIndex === null;
  const locked = settings.locked;
  // The clocks show whole seconds (rounded up), so they change once a second.
  const wholeRemaining = currentItem ? Math.max(0, Math.ceil(position.currentRemainingSeconds)) : 0;
  const wholeElapsed = Math.max(0, Math.ceil(position.elapsedSeconds));
  if (shell.remainingText.changed(wholeRemaining)) shell.remainingText.value = formatClock(wholeRemaining);
  if (shell.elapsedText.changed(wholeElapsed)) shell.elapsedText.value = formatClock(wholeElapsed);

  shell.latest.current = { items, position, selectedIndex, settings, openOverlay, editingIndex, promptIndex };
  const operations = (shell.operations ??= createOperations(shell, storePage, clock));
  const { edits } = operations;

  // --- Views ---------------------------------------------------------------
  const { topLine, commandStrip } = shell;
  const currentLabel = currentItem?.label;
  if (topLine.changed(locked, running, currentLabel, shell.remainingText.value))
    topLine.value = {
      locked,
      running,
      currentLabel,
      remainingText: shell.remainingText.value,
      openAgenda: operations.openAgenda,
      toggleCompact: operations.toggleCompact,
      openSettings: operations.openSettings,
      closeApp: operations.closeApp,
    };

  let compactClocks: CompactClocksProps | null = null;
  let compactControls: CompactWindowControlsProps | null = null;
  if (compactActive) {
    const status = statusWord(clock, position);
    const wholeTotalRemaining = Math.ceil(Math.max(0, total - position.elapsedSeconds));
    if (shell.compactClocks.changed(wholeElapsed, wholeRemaining, wholeTotalRemaining, status, settings))
      shell.compactClocks.value = {
        position: { elapsedSeconds: wholeElapsed },
        currentRemaining: wholeRemaining,
        totalRemaining: wholeTotalRemaining,
        statusWord: status,
        settings,
      };
    if (shell.compactControls.changed(settings))
      shell.compactControls.value = { settings, dockToEdge: operations.dockToEdge, toggleCompact: operations.toggleCompact };
    compactClocks = shell.compactClocks.value;
    compactControls = shell.compactControls.value;
  }

  const playText = playButtonText(clock, position);
  const hasItems = items.length > 0;
  const hasCurrentItem = currentItem !== undefined;
  if (commandStrip.changed(running, playText, hasItems, hasCurrentItem, locked, shell.elapsedText.value, totalText))
    commandStrip.value = {
      running,
      playText,
      hasItems,
      hasCurrentItem,
      locked,
      elapsedText: shell.elapsedText.value,
      totalText,
      toggleClock: operations.toggleClock,
      restart: edits.restartTimeline,
      oneMinuteLess: operations.oneMinuteLess,
      oneMinuteMore: operations.oneMinuteMore,
      skip: edits.skipCurrent,
    };
  if (shell.hudEnd.changed(compactClocks, compactControls, commandStrip.value))
    shell.hudEnd.value = { compactClocks, compactControls, commandStrip: commandStrip.value };

  // The overlays that show.
  let agendaEditor: AgendaEditorProps | null = null;
  if (openOverlay === 'agenda' && !locked) {
    if (shell.agendaEditor.changed(agendaText, items.length, totalText))
      shell.agendaEditor.value = {
        value: agendaText,
        itemCount: items.length,
        totalLabel: totalText,
        onChange: operations.setAgendaText,
        onClose: operations.closeOverlay,
      };
    agendaEditor = shell.agendaEditor.value;
  }
  let settingsPanel: SettingsPanelProps | null = null;
  if (openOverlay === 'settings') {
    if (shell.settingsPanel.changed(settings, customCssPath))
      shell.settingsPanel.value = {
        settings,
        customCssPath,
        onChange: operations.setSettings,
        onResetAppearance: operations.resetAppearance,
        onResetAll: operations.resetAllSettings,
        onClose: operations.closeOverlay,
      };
    settingsPanel = shell.settingsPanel.value;
  }
  let itemEditor: ShellEndProps['itemEditor'] = null;
  const editingItem = editingIndex === null ? undefined : items[editingIndex];
  if (editingItem && editingIndex !== null && !locked) {
    if (shell.itemEditor.changed(editingItem, editingIndex))
      shell.itemEditor.value = {
        key: itemEditorKey(editingIndex, editingItem),
        props: { item: editingItem, onSave: edits.saveItem, onClose: operations.closeItemEditor },
      };
    itemEditor = shell.itemEditor.value;
  }
  let timePrompt: TimePromptProps | null = null;
  const promptItem = promptIndex === null ? undefined : items[promptIndex];
  if (!settings.compactMode && promptItem) {
    const secondsRemaining = Math.ceil(position.currentRemainingSeconds);
    if (shell.timePrompt.changed(promptItem, secondsRemaining))
      shell.timePrompt.value = {
        item: promptItem,
        secondsRemaining,
        onExtend: edits.extendCurrent,
        onSkip: edits.skipCurrent,
        onDismiss: operations.dismissPrompt,
      };
    timePrompt = shell.timePrompt.value;
  }

  // --- Effects, in the order the shell runs them -------------------------
  // A view of their own, given new props only when one of their inputs
  // changed. The prompt's trigger follows the remaining time only against
  // its threshold, so the position it gets is kept until the current item,
  // that comparison or the completion changes.
  const due = isPromptDue(position.currentRemainingSeconds, settings.warningSeconds);
  if (shell.promptPosition.changed(currentIndex, due, position.isComplete)) shell.promptPosition.value = position;
  const effects = shell.effects;
  if (
    effects.changed(agendaText, settings, compactActive, page.dockResetCount, items.length, shell.promptPosition.value, currentItem, running, promptIndex)
  )
    effects.value = {
      agendaText,
      settings,
      storage: shell.storage,
      compactActive,
      dockResetCount: page.dockResetCount,
      pendingDimensionReset: shell.pendingDimensionReset,
      itemCount: items.length,
      position: shell.promptPosition.value,
      currentItem,
      running,
      promptIndex,
      promptedKeys: shell.promptedKeys,
      onKeyDown: operations.onKeyDown,
      setStatusText: operations.setStatusText,
      setCustomCssPath: operations.setCustomCssPath,
      setSelectedIndex: operations.setSelectedIndex,
      setPromptIndex: operations.setPromptIndex,
    };
  if (shell.shellEnd.changed(agendaEditor, settingsPanel, itemEditor, timePrompt, statusText, effects.value))
    shell.shellEnd.value = { agendaEditor, settingsPanel, itemEditor, timePrompt, statusText, effects: effects.value };

  // --- The frame's own elements ----------------------------------------------
  // The drag-region attribute (DRAG_REGION_ATTRIBUTE) is written out: a
  // spread would copy its record on every frame.
  return (
    <main class="app-shell" data-locked={locked ? 'true' : 'false'} data-compact={compactActive ? 'true' : 'false'}>
      <div class="hud" data-shell-drag-region={locked ? undefined : 'true'}>
        {keptElement(TopLine, topLine.value)}
        <section class="timeline-region" aria-label="Lumivane">
          <Timeline
            items={items}
            position={position}
            selectedIndex={selectedIndex}
            onSelect={operations.setSelectedIndex}
            onEdit={operations.setEditingIndex}
            locked={locked}
            edge={settings.edge}
            playbackState={playbackState(clock, position)}
            labelCharacterLimit={compactActive ? settings.compactLabelChars : null}
            timelineRef={shell.timelineElement}
          />
        </section>
        {keptElement(HudEnd, shell.hudEnd.value)}
      </div>
      {keptElement(ShellEnd, shell.shellEnd.value)}
    </main>
  );
}
