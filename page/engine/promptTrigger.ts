// When the remaining-time prompt is set and cleared. Pure rules: the shell
// keeps `promptIndex` as state and the remembered keys in a reference, and
// applies these after each render in which one of their inputs changed.
import type { AgendaItem } from './agenda.ts';
import type { TimelinePosition } from './position.ts';

/** Index of the item whose prompt is set, or none. */
export type PromptIndex = number | null;

/** How long a prompt stays open when nothing else clears it. */
export const promptDismissDelayMs = 12000;

export interface PromptTriggerInput
  extends Pick<TimelinePosition, 'currentIndex' | 'currentRemainingSeconds' | 'isComplete'> {
  /** The item at `currentIndex`; absent when there is none. */
  currentItem: Pick<AgendaItem, 'id'> | undefined;
  running: boolean;
  warningSeconds: number;
  compactMode: boolean;
  promptIndex: PromptIndex;
}

export interface PromptTriggerOutcome {
  promptIndex: PromptIndex;
  /** A key to add to the remembered keys, when the prompt was set now. */
  rememberKey?: string;
}

/** The key under which one item's prompt is remembered. */
function promptKey(index: number, itemId: string): string {
  return `${index}:${itemId}`;
}

/** Whether the current item's remaining time has reached the warning threshold. */
export function isPromptDue(remainingSeconds: number, warningSeconds: number): boolean {
  return remainingSeconds <= warningSeconds;
}

export function triggerPrompt(
  input: PromptTriggerInput,
  promptedKeys: ReadonlySet<string>,
): PromptTriggerOutcome {
  const unchanged: PromptTriggerOutcome = { promptIndex: input.promptIndex };
  // Compact mode records no key, so an item that passed its threshold there
  // still prompts once the mode is left.
  if (input.compactMode) return { promptIndex: null };
  if (
    !input.running ||
    input.warningSeconds <= 0 ||
    input.isComplete ||
    input.currentItem === undefined
  ) {
    return input.isComplete ? { promptIndex: null } : unchanged;
  }
  const key = promptKey(input.currentIndex, input.currentItem.id);
  if (isPromptDue(input.currentRemainingSeconds, input.warningSeconds) && !promptedKeys.has(key)) {
    return { promptIndex: input.currentIndex, rememberKey: key };
  }
  return unchanged;
}

/** A prompt that names an item other than the current one is cleared. */
export function moveAwayPrompt(promptIndex: PromptIndex, currentIndex: number): PromptIndex {
  return promptIndex !== null && promptIndex !== currentIndex ? null : promptIndex;
}
