// The compact strip's own extras: its clocks and the window controls that
// move the bar to another edge or leave the mode. The shell renders both
// after the timeline region while the strip is on.
import { formatClock } from '../engine/duration.ts';
import type { TimelinePosition } from '../engine/position.ts';
import type { DockEdge, HudSettings } from '../engine/settings.ts';
import { DockArrowIcon, ExitCompactIcon } from './icons.tsx';
import type { StatusWord } from './status.ts';

/** Clockwise, unlike the settings panel's order. */
export const compactEdgeOrder: readonly DockEdge[] = ['top', 'right', 'bottom', 'left'];

export interface CompactClocksProps {
  position: Pick<TimelinePosition, 'elapsedSeconds'>;
  currentRemaining: number;
  totalRemaining: number;
  statusWord: StatusWord;
  settings: Pick<HudSettings, 'compactShowElapsed' | 'compactShowRemaining'>;
}

export function CompactClocks({
  position,
  currentRemaining,
  totalRemaining,
  statusWord,
  settings,
}: CompactClocksProps) {
  const passed = formatClock(position.elapsedSeconds);
  const left = formatClock(totalRemaining);
  const current = formatClock(currentRemaining);
  return (
    <div class="compact-clocks">
      {/* Stored settings are taken as stored, so a switch may be 0 or "";
          either is off and must not render as text. */}
      {settings.compactShowElapsed ? (
        <output class="compact-total-clock" aria-label={`${passed} total passed`}>
          <span>Passed</span>
          <strong>{passed}</strong>
        </output>
      ) : null}
      {settings.compactShowRemaining ? (
        <output class="compact-total-clock" aria-label={`${left} total remaining`}>
          <span>Left</span>
          <strong>{left}</strong>
        </output>
      ) : null}
      <output class="compact-clock" aria-label={`${statusWord}, ${current} current item remaining`}>
        {current}
      </output>
    </div>
  );
}

export interface CompactWindowControlsProps {
  settings: Pick<HudSettings, 'edge'>;
  dockToEdge: (edge: DockEdge) => void;
  toggleCompact: () => void;
}

export function CompactWindowControls({ settings, dockToEdge, toggleCompact }: CompactWindowControlsProps) {
  return (
    <div class="compact-window-controls" role="group" aria-label="Docking and compact mode controls">
      {compactEdgeOrder.map((edge) => {
        const docked = edge === settings.edge;
        return (
          <button
            key={edge}
            type="button"
            class="icon-button compact-edge-button"
            data-dock-edge={edge}
            disabled={docked}
            aria-pressed={docked ? 'true' : 'false'}
            title={docked ? `Docked to the ${edge} edge` : `Dock to the ${edge} edge`}
            aria-label={`Dock to the ${edge} edge`}
            onClick={() => dockToEdge(edge)}
          >
            <DockArrowIcon />
          </button>
        );
      })}
      <button
        type="button"
        class="icon-button compact-exit-button"
        title="Exit compact mode · Ctrl+Alt+C"
        aria-label="Exit compact mode"
        aria-pressed="true"
        onClick={() => toggleCompact()}
      >
        <ExitCompactIcon />
      </button>
    </div>
  );
}
