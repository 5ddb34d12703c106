// The shell's three prompt effects, in their fixed order: the trigger, the
// move-away rule and the timed dismissal. Call it where those effects belong
// among the shell's others; hooks run their effects in call order.
//
// They run as layout effects, in the same task as the render they judge.
// Effects deferred to after paint would run late whenever an event (a
// restart, say) changes the state first: the renderer flushes them at the
// start of its next render, with the old render's values, and a restart's
// emptied key set would get the old item's key back with its prompt.
import { useLayoutEffect, useRef } from 'preact/hooks';
import type { AgendaItem } from '../engine/agenda.ts';
import type { TimelinePosition } from '../engine/position.ts';
import {
  isPromptDue,
  moveAwayPrompt,
  promptDismissDelayMs,
  triggerPrompt,
  type PromptIndex,
} from '../engine/promptTrigger.ts';
import { useLatest } from './pageSnapshot.ts';

export interface PromptRuleInputs {
  position: Pick<TimelinePosition, 'currentIndex' | 'currentRemainingSeconds' | 'isComplete'>;
  currentItem: Pick<AgendaItem, 'id'> | undefined;
  running: boolean;
  warningSeconds: number;
  compactMode: boolean;
  promptIndex: PromptIndex;
  setPromptIndex: (next: PromptIndex) => void;
  /** Keys already prompted; changing the set renders nothing. */
  promptedKeys: { readonly current: Set<string> };
}

export function usePromptRules({
  position,
  currentItem,
  running,
  warningSeconds,
  compactMode,
  promptIndex,
  setPromptIndex,
  promptedKeys,
}: PromptRuleInputs): void {
  const { currentIndex, currentRemainingSeconds, isComplete } = position;
  const currentItemId = currentItem?.id;
  // The trigger reads the remaining time only against the threshold, so it
  // runs when that comparison changes, not on every frame of the clock.
  const due = isPromptDue(currentRemainingSeconds, warningSeconds);
  const remaining = useLatest(currentRemainingSeconds);

  // The move-away rule judges the prompt as the trigger left it in this
  // render, so a new current item that is due at once keeps its prompt.
  const promptAfterTrigger = useRef<PromptIndex>(promptIndex);
  promptAfterTrigger.current = promptIndex;

  useLayoutEffect(() => {
    const outcome = triggerPrompt(
      {
        currentIndex,
        currentRemainingSeconds: remaining.current,
        isComplete,
        currentItem: currentItemId === undefined ? undefined : { id: currentItemId },
        running,
        warningSeconds,
        compactMode,
        promptIndex,
      },
      promptedKeys.current,
    );
    if (outcome.rememberKey !== undefined) promptedKeys.current.add(outcome.rememberKey);
    promptAfterTrigger.current = outcome.promptIndex;
    if (outcome.promptIndex !== promptIndex) setPromptIndex(outcome.promptIndex);
  }, [
    remaining,
    currentItemId,
    currentIndex,
    due,
    isComplete,
    promptIndex,
    compactMode,
    warningSeconds,
    running,
    promptedKeys,
    setPromptIndex,
  ]);

  useLayoutEffect(() => {
    const triggered = promptAfterTrigger.current;
    const next = moveAwayPrompt(triggered, currentIndex);
    if (next !== triggered) setPromptIndex(next);
  }, [currentIndex, promptIndex, setPromptIndex]);

  useLayoutEffect(() => {
    if (promptIndex === null) return undefined;
    const timer = setTimeout(() => setPromptIndex(null), promptDismissDelayMs);
    return () => clearTimeout(timer);
  }, [promptIndex, setPromptIndex]);
}
