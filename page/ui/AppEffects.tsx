// The shell's effects in their fixed order, as a view of their own that
// renders nothing. The shell builds its element again only when one of the
// effects' inputs changed (see App), so the frames of a running clock call
// none of these hooks; each effect still runs after the render that changed
// its inputs, as if the shell called it itself.
import type { Dispatch, StateUpdater } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import type { TimelinePosition } from '../engine/position.ts';
import type { PromptIndex } from '../engine/promptTrigger.ts';
import type { HudSettings } from '../engine/settings.ts';
import type { PageStorage } from '../engine/storage.ts';
import { useAccent } from './accent.ts';
import { useCustomCss } from './customCss.ts';
import { useAlwaysOnTopSync, useDockSync, useEdgeLayout } from './placement.ts';
import { useSelectionClamp, useStored, useWindowKeyDown } from './shellEffects.ts';
import { usePromptRules } from './usePromptRules.ts';

export interface AppEffectsProps {
  agendaText: string;
  settings: HudSettings;
  storage: PageStorage;
  compactActive: boolean;
  dockResetCount: number;
  /** Set by the settings resets; the next dock request takes it and clears it. */
  pendingDimensionReset: { current: boolean };
  itemCount: number;
  /** The position as of the render that built this element. */
  position: Pick<TimelinePosition, 'currentIndex' | 'currentRemainingSeconds' | 'isComplete'>;
  currentItem: Pick<AgendaItem, 'id'> | undefined;
  running: boolean;
  promptIndex: PromptIndex;
  promptedKeys: { readonly current: Set<string> };
  onKeyDown: (event: KeyboardEvent) => void;
  setStatusText: (text: string) => void;
  setCustomCssPath: (path: string) => void;
  setSelectedIndex: Dispatch<StateUpdater<number>>;
  setPromptIndex: (index: PromptIndex) => void;
}

export function AppEffects(props: AppEffectsProps) {
  const { agendaText, settings, storage, setStatusText } = props;
  // Store the agenda text, then the settings, whenever they change.
  useStored(agendaText, storage.saveAgendaText);
  useStored(settings, storage.saveSettings);
  // The accent colour on the root element.
  useAccent(settings.accentColor);
  // The edge's layout before the first paint; then the dock request and the
  // window level for the host.
  useEdgeLayout(settings.edge);
  useDockSync({
    settings,
    compactActive: props.compactActive,
    dockResetCount: props.dockResetCount,
    pendingDimensionReset: props.pendingDimensionReset,
    setStatusText,
  });
  useAlwaysOnTopSync(settings.alwaysOnTop, setStatusText);
  // The user stylesheet: loaded and subscribed to after the first render only.
  useCustomCss(props.setCustomCssPath);
  // The selection stays within the items.
  useSelectionClamp(props.itemCount, props.setSelectedIndex);
  // The remaining-time prompt: the trigger, the move-away rule, the timed dismissal.
  usePromptRules({
    position: props.position,
    currentItem: props.currentItem,
    running: props.running,
    warningSeconds: settings.warningSeconds,
    compactMode: settings.compactMode,
    promptIndex: props.promptIndex,
    setPromptIndex: props.setPromptIndex,
    promptedKeys: props.promptedKeys,
  });
  // The keyboard: one handler for the life of the page.
  useWindowKeyDown(props.onKeyDown);
  return null;
}
