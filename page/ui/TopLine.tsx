// The panel's top line: the identity with the clock's status dot, the current
// item with its remaining time, and the application actions.
import { DRAG_REGION_ATTRIBUTE } from './shell/contract.ts';
import { CloseIcon, EditIcon, EnterCompactIcon, SettingsIcon } from './icons.tsx';
import { pure } from './pure.ts';

export interface TopLineProps {
  locked: boolean;
  running: boolean;
  /** The current item's label; none when no item is current. */
  currentLabel: string | undefined;
  /** The current item's remaining time as clock text. */
  remainingText: string;
  openAgenda: () => void;
  toggleCompact: () => void;
  openSettings: () => void;
  closeApp: () => void;
}

function TopLineView({
  locked,
  running,
  currentLabel,
  remainingText,
  openAgenda,
  toggleCompact,
  openSettings,
  closeApp,
}: TopLineProps) {
  const dragRegion = locked ? {} : { [DRAG_REGION_ATTRIBUTE]: 'true' };
  return (
    <header class="topline" {...dragRegion}>
      <div class="identity" {...dragRegion}>
        <span class={running ? 'status-dot running' : 'status-dot'} />
        <span class="app-name">Lumivane</span>
      </div>
      <div class="now" aria-live="polite">
        {currentLabel !== undefined && <span class="now-label">{currentLabel}</span>}
        <strong>{remainingText}</strong>
      </div>
      <nav class="window-actions" aria-label="Application actions">
        <button
          type="button"
          class="icon-button"
          title="Edit agenda · Ctrl+E"
          aria-label="Edit agenda"
          disabled={locked}
          onClick={openAgenda}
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
        <button type="button" class="icon-button" title="Settings · Ctrl+," aria-label="Open settings" onClick={openSettings}>
          <SettingsIcon />
        </button>
        <button type="button" class="icon-button" title="Close Lumivane" aria-label="Close Lumivane" onClick={closeApp}>
          <CloseIcon />
        </button>
      </nav>
    </header>
  );
}

export const TopLine = pure(TopLineView);
