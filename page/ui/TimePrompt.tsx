// The floating warning that the current item is about to end. When it shows
// is the shell's decision; this view only offers the actions.
import type { AgendaItem } from '../engine/agenda.ts';

/** Extensions offered, in minutes; the digit keys 1 to 4 follow this order. */
export const extendChoices: readonly number[] = [3, 5, 10, 15];

export interface TimePromptProps {
  item: AgendaItem;
  /** The current item's remaining seconds, fractional. */
  secondsRemaining: number;
  onExtend: (minutes: number) => void;
  onSkip: () => void;
  onDismiss: () => void;
}

/** A started second counts as a whole one; no singular form. */
function promptCountdownText(secondsRemaining: number): string {
  return `${Math.max(0, Math.ceil(secondsRemaining))} seconds remaining`;
}

export function TimePrompt({ item, secondsRemaining, onExtend, onSkip, onDismiss }: TimePromptProps) {
  return (
    <aside
      class="time-prompt"
      role="alertdialog"
      aria-labelledby="prompt-title"
      aria-describedby="prompt-copy"
    >
      <div class="prompt-copy">
        <strong id="prompt-title">{item.label}</strong>
        <span id="prompt-copy">{promptCountdownText(secondsRemaining)}</span>
      </div>
      <div class="prompt-actions">
        {extendChoices.map((minutes, position) => (
          <button key={minutes} type="button" onClick={() => onExtend(minutes)}>
            +{minutes}
            <kbd>{position + 1}</kbd>
          </button>
        ))}
        <button type="button" onClick={() => onSkip()}>
          Skip<kbd>S</kbd>
        </button>
        <button
          type="button"
          class="prompt-dismiss"
          aria-label="Dismiss prompt"
          onClick={() => onDismiss()}
        >
          ×
        </button>
      </div>
    </aside>
  );
}
