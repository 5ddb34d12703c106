import { describe, expect, test } from 'vitest';
import {
  moveAwayPrompt,
  triggerPrompt,
  type PromptTriggerInput,
} from './promptTrigger.ts';

const welcome = { id: 'item-0-2u361f' };
const deepWork = { id: 'item-1-mkebj7' };

const base: PromptTriggerInput = {
  currentIndex: 0,
  currentRemainingSeconds: 30,
  isComplete: false,
  currentItem: welcome,
  running: true,
  warningSeconds: 30,
  compactMode: false,
  promptIndex: null,
};

describe('triggerPrompt', () => {
  const cases: {
    name: string;
    input: Partial<PromptTriggerInput>;
    keys?: string[];
    promptIndex: number | null;
    rememberKey?: string;
  }[] = [
    { name: 'sets the prompt at the threshold and remembers the key', input: {}, promptIndex: 0, rememberKey: '0:item-0-2u361f' },
    { name: 'sets it below the threshold', input: { currentRemainingSeconds: 0.2 }, promptIndex: 0, rememberKey: '0:item-0-2u361f' },
    { name: 'waits above the threshold', input: { currentRemainingSeconds: 30.01 }, promptIndex: null },
    { name: 'never sets a remembered key again', input: {}, keys: ['0:item-0-2u361f'], promptIndex: null },
    { name: 'a remembered key leaves an open prompt alone', input: { promptIndex: 0 }, keys: ['0:item-0-2u361f'], promptIndex: 0 },
    { name: 'the same id at another index is a new key', input: { currentIndex: 1 }, keys: ['0:item-0-2u361f'], promptIndex: 1, rememberKey: '1:item-0-2u361f' },
    { name: 'the key joins the index and the item id with a colon', input: { currentIndex: 12, currentItem: { id: 'x' } }, promptIndex: 12, rememberKey: '12:x' },
    { name: 'a new id at the same index is a new key', input: { currentItem: deepWork }, keys: ['0:item-0-2u361f'], promptIndex: 0, rememberKey: '0:item-1-mkebj7' },
    { name: 'compact mode clears the prompt and records nothing', input: { compactMode: true, promptIndex: 0 }, promptIndex: null },
    { name: 'compact mode records nothing even inside the window', input: { compactMode: true }, promptIndex: null },
    { name: 'a stopped clock sets nothing', input: { running: false }, promptIndex: null },
    { name: 'a stopped clock keeps an open prompt', input: { running: false, promptIndex: 0 }, promptIndex: 0 },
    { name: 'warning off sets nothing', input: { warningSeconds: 0 }, promptIndex: null },
    { name: 'warning off keeps an open prompt', input: { warningSeconds: 0, promptIndex: 0 }, promptIndex: 0 },
    { name: 'a negative warning counts as off', input: { warningSeconds: -5 }, promptIndex: null },
    { name: 'completion clears the prompt', input: { isComplete: true, currentRemainingSeconds: 0, promptIndex: 0 }, promptIndex: null },
    { name: 'completion clears it while stopped too', input: { isComplete: true, running: false, promptIndex: 3 }, promptIndex: null },
    { name: 'no current item sets nothing', input: { currentIndex: -1, currentItem: undefined, currentRemainingSeconds: 0 }, promptIndex: null },
    { name: 'no current item keeps an open prompt', input: { currentIndex: -1, currentItem: undefined, promptIndex: 2 }, promptIndex: 2 },
    { name: 'an item shorter than the threshold prompts at once', input: { currentRemainingSeconds: 20 }, promptIndex: 0, rememberKey: '0:item-0-2u361f' },
    { name: 'the threshold can be short', input: { warningSeconds: 10, currentRemainingSeconds: 10.5 }, promptIndex: null },
  ];

  test.each(cases)('$name', ({ input, keys = [], promptIndex, rememberKey }) => {
    const outcome = triggerPrompt({ ...base, ...input }, new Set(keys));
    expect(outcome.promptIndex).toBe(promptIndex);
    expect(outcome.rememberKey).toBe(rememberKey);
  });

  test('does not change the set it is given', () => {
    const keys = new Set<string>();
    triggerPrompt(base, keys);
    expect(keys.size).toBe(0);
  });

  test('a prompt still set for an old item is replaced by a due new item', () => {
    const outcome = triggerPrompt({ ...base, currentIndex: 1, currentItem: deepWork, promptIndex: 0 }, new Set(['0:item-0-2u361f']));
    expect(outcome).toEqual({ promptIndex: 1, rememberKey: '1:item-1-mkebj7' });
  });
});

describe('moveAwayPrompt', () => {
  test.each([
    { promptIndex: null, currentIndex: 0, result: null },
    { promptIndex: 0, currentIndex: 0, result: 0 },
    { promptIndex: 0, currentIndex: 1, result: null },
    { promptIndex: 2, currentIndex: -1, result: null },
    { promptIndex: 3, currentIndex: 3, result: 3 },
  ])('prompt $promptIndex with current $currentIndex gives $result', ({ promptIndex, currentIndex, result }) => {
    expect(moveAwayPrompt(promptIndex, currentIndex)).toBe(result);
  });
});
