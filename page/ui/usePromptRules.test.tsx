// Prompt scenarios against a fake clock: a small host component computes the
// position from real agenda text, applies the prompt effects, shows the
// prompt the way the shell does and hands it the real edit operations. Wall time and the clock advance together in
// quarter seconds, so the 12-second dismissal runs alongside the agenda.
import { render } from 'preact';
import { useMemo, useRef, useState } from 'preact/hooks';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, test, vi } from 'vitest';
import { parseAgenda } from '../engine/agenda.ts';
import { positionAt, sumDurations } from '../engine/position.ts';
import type { PromptIndex } from '../engine/promptTrigger.ts';
import { defaultAgendaText } from '../engine/storage.ts';
import { defaultSettings } from '../engine/settings.ts';
import { createEditOperations, type EditOperations } from './editOperations.ts';
import { TimePrompt } from './TimePrompt.tsx';
import { usePromptRules } from './usePromptRules.ts';

const step = 0.25;

interface World {
  text: string;
  elapsed: number;
  running: boolean;
  warningSeconds: number;
  compactMode: boolean;
}

interface Controls {
  promptIndex: PromptIndex;
  promptedKeys: Set<string>;
  setPromptIndex: (next: PromptIndex) => void;
  operations: EditOperations;
}

let host: HTMLElement;
let world: World;
let controls: Controls;

// The edit operations change the world; the render that follows the event
// shows it, as the shell's batched state changes would.
function Hud({ state }: { state: World }) {
  const items = useMemo(() => parseAgenda(state.text), [state.text]);
  const position = positionAt(items, state.elapsed);
  const currentItem = position.currentIndex >= 0 ? items[position.currentIndex] : undefined;
  const [promptIndex, setPromptIndex] = useState<PromptIndex>(null);
  const promptedKeys = useRef(new Set<string>());
  const snapshot = { items, position, selectedIndex: 0, settings: defaultSettings, editingIndex: null };
  const latest = useRef(snapshot);
  latest.current = snapshot;
  const operations = useMemo(
    () =>
      createEditOperations({
        latest,
        promptedKeys,
        setAgendaText: (text) => change({ text }),
        setSelectedIndex: () => {},
        setEditingIndex: () => {},
        setPromptIndex,
        clock: {
          setElapsedSeconds: (seconds) => change({ elapsed: seconds }),
          restart: () => change({ elapsed: 0, running: false }),
        },
        announce: () => {},
        focusSegment: () => {},
      }),
    [],
  );
  usePromptRules({
    position,
    currentItem,
    running: state.running,
    warningSeconds: state.warningSeconds,
    compactMode: state.compactMode,
    promptIndex,
    setPromptIndex,
    promptedKeys,
  });
  controls = { promptIndex, promptedKeys: promptedKeys.current, setPromptIndex, operations };
  const promptItem = promptIndex === null ? undefined : items[promptIndex];
  return !state.compactMode && promptItem ? (
    <TimePrompt
      item={promptItem}
      secondsRemaining={position.currentRemainingSeconds}
      onExtend={operations.extendCurrent}
      onSkip={operations.skipCurrent}
      onDismiss={() => setPromptIndex(null)}
    />
  ) : null;
}

function items() {
  return parseAgenda(world.text);
}

// The fake clock stops at the end like the real one does.
function change(next: Partial<World>) {
  world = { ...world, ...next };
  const total = sumDurations(items());
  if (world.elapsed >= total) world = { ...world, elapsed: total, running: false };
}

function update(next: Partial<World>) {
  change(next);
  render(<Hud state={world} />, host);
}

function start(change: Partial<World> = {}) {
  act(() => update({ running: true, ...change }));
}

/** Lets wall time pass up to the given elapsed value, one clock reading per step. */
function runTo(elapsed: number) {
  while (world.elapsed < elapsed - 1e-9) {
    act(() => {
      vi.advanceTimersByTime(step * 1000);
      update({ elapsed: world.elapsed + step });
    });
  }
}

/** Lets wall time pass without moving the clock (paused). */
function wait(seconds: number) {
  act(() => {
    vi.advanceTimersByTime(seconds * 1000);
  });
}

const prompt = () => host.querySelector('.time-prompt');
const promptLabel = () => prompt()?.querySelector('#prompt-title')?.textContent ?? null;
const countdown = () => prompt()?.querySelector('#prompt-copy')?.textContent ?? null;
const press = (text: string) =>
  act(() => {
    const button = [...prompt()!.querySelectorAll('button')].find((b) => b.textContent!.startsWith(text));
    button!.click();
    update({});
  });

/** Runs to the first moment the prompt shows, or to the limit; returns that moment. */
function runUntilPrompt(limit: number): number | null {
  while (world.elapsed < limit - 1e-9) {
    runTo(world.elapsed + step);
    if (prompt()) return world.elapsed;
  }
  return null;
}

beforeEach(() => {
  vi.useFakeTimers();
  host = document.createElement('div');
  document.body.append(host);
  world = { text: defaultAgendaText, elapsed: 0, running: false, warningSeconds: 30, compactMode: false };
  act(() => update({}));
});

afterEach(() => {
  render(null, host);
  host.remove();
  vi.useRealTimers();
});

describe('remaining-time prompt', () => {
  test('default agenda: opens at 270 s for the first item, closes 12 s later, never again for it', () => {
    start();
    expect(runUntilPrompt(300)).toBe(270);
    expect(promptLabel()).toBe('Welcome & context');
    expect(countdown()).toBe('30 seconds remaining');
    expect([...controls.promptedKeys]).toEqual(['0:item-0-2u361f']);
    runTo(281.75);
    expect(prompt()).not.toBeNull();
    expect(countdown()).toBe('19 seconds remaining');
    runTo(282);
    expect(prompt()).toBeNull();
    expect(runUntilPrompt(300)).toBeNull();
    // The next item has its own key.
    expect(runUntilPrompt(1500)).toBe(1470);
    expect(promptLabel()).toBe('Deep work');
  });

  test('the last second still counts as 1', () => {
    start({ warningSeconds: 10 });
    runTo(290);
    expect(countdown()).toBe('10 seconds remaining');
    runTo(299.75);
    expect(countdown()).toBe('1 seconds remaining');
  });

  test('restarting forgets the keys, so the item prompts again', () => {
    start();
    runTo(283);
    expect(prompt()).toBeNull();
    act(() => {
      controls.operations.restartTimeline();
      update({});
    });
    expect(world).toMatchObject({ elapsed: 0, running: false });
    start();
    expect(runUntilPrompt(300)).toBe(270);
  });

  // The running clock renders a reading on every frame, outside any event; a
  // restart can come before that render's rules have run.
  const unsettledReadings: Record<string, () => void> = {
    'with the prompt open': () => update({ elapsed: world.elapsed + step }),
    'just after the prompt was dismissed': () => {
      controls.setPromptIndex(null);
      update({ elapsed: world.elapsed + step });
    },
  };
  test.each(Object.keys(unsettledReadings))(
    'a restart right after a reading %s shows no prompt and forgets the item',
    (reading) => {
      world.text = 'A 32s\nB 5m';
      start();
      expect(runUntilPrompt(5)).toBe(2);
      unsettledReadings[reading]!();
      act(() => {
        controls.operations.restartTimeline();
        update({});
      });
      wait(1);
      expect(world).toMatchObject({ elapsed: 0, running: false });
      expect(prompt()).toBeNull();
      expect(controls.promptedKeys.size).toBe(0);
      start();
      expect(runUntilPrompt(5)).toBe(2);
      expect(promptLabel()).toBe('A');
    },
  );

  test('+5 lengthens the item, closes the prompt, and prompts again at 30 s left', () => {
    start();
    runTo(270);
    press('+5');
    expect(prompt()).toBeNull();
    expect(items()[0]).toMatchObject({ label: 'Welcome & context', durationSeconds: 600 });
    expect(runUntilPrompt(600)).toBe(570);
    expect(promptLabel()).toBe('Welcome & context');
    expect(countdown()).toBe('30 seconds remaining');
  });

  test('an item shorter than the threshold prompts as soon as it becomes current', () => {
    world.text = 'Intro 5m\nQuick 20s\nWrap 5m';
    start();
    runTo(283);
    expect(prompt()).toBeNull();
    expect(runUntilPrompt(320)).toBe(300);
    expect(promptLabel()).toBe('Quick');
    expect(countdown()).toBe('20 seconds remaining');
  });

  test('starting inside the window prompts at once; a stopped clock does not', () => {
    act(() => update({ elapsed: 280 }));
    expect(prompt()).toBeNull();
    start();
    expect(promptLabel()).toBe('Welcome & context');
    expect(countdown()).toBe('20 seconds remaining');
  });

  test('pausing keeps the prompt until its 12 s pass; resuming does not reopen it', () => {
    start();
    runTo(270);
    act(() => update({ running: false }));
    wait(11.75);
    expect(prompt()).not.toBeNull();
    wait(0.25);
    expect(prompt()).toBeNull();
    start();
    expect(runUntilPrompt(300)).toBeNull();
  });

  test('pausing keeps the prompt until it is dismissed', () => {
    start();
    runTo(270);
    act(() => update({ running: false }));
    wait(5);
    expect(prompt()).not.toBeNull();
    act(() => prompt()!.querySelector<HTMLButtonElement>('.prompt-dismiss')!.click());
    expect(prompt()).toBeNull();
    start();
    expect(runUntilPrompt(300)).toBeNull();
  });

  test('"Off" never prompts', () => {
    start({ warningSeconds: 0 });
    expect(runUntilPrompt(2400)).toBeNull();
    expect(controls.promptedKeys.size).toBe(0);
  });

  test('a prompt open when the warning is switched off stays until cleared', () => {
    start();
    runTo(272);
    act(() => update({ warningSeconds: 0 }));
    expect(prompt()).not.toBeNull();
    runTo(281.75);
    expect(prompt()).not.toBeNull();
    runTo(282);
    expect(prompt()).toBeNull();
  });

  test('compact mode closes the prompt; the remembered item stays quiet after it', () => {
    start();
    runTo(272);
    act(() => {
      controls.setPromptIndex(null);
      update({ compactMode: true });
    });
    expect(controls.promptIndex).toBeNull();
    act(() => update({ compactMode: false }));
    expect(prompt()).toBeNull();
  });

  test('compact mode on by itself clears the prompt through the trigger', () => {
    start();
    runTo(272);
    act(() => update({ compactMode: true }));
    expect(controls.promptIndex).toBeNull();
    expect(prompt()).toBeNull();
  });

  test('leaving compact mode prompts at once for an unprompted item inside its window', () => {
    start({ compactMode: true });
    runTo(290);
    expect(controls.promptedKeys.size).toBe(0);
    expect(controls.promptIndex).toBeNull();
    act(() => update({ compactMode: false }));
    expect(promptLabel()).toBe('Welcome & context');
    expect(countdown()).toBe('10 seconds remaining');
  });

  test('completion closes the prompt', () => {
    start({ text: 'Solo 5m', warningSeconds: 10 });
    runTo(295);
    expect(prompt()).not.toBeNull();
    runTo(300);
    expect(world.running).toBe(false);
    expect(prompt()).toBeNull();
    expect(controls.promptIndex).toBeNull();
  });

  test('"Skip" into an item already inside its window prompts for that item', () => {
    world.text = 'A 5m\nB 20s\nC 5m';
    start();
    runTo(270);
    expect(promptLabel()).toBe('A');
    press('Skip');
    expect(world.elapsed).toBe(300);
    expect(promptLabel()).toBe('B');
    expect(countdown()).toBe('20 seconds remaining');
    const [a, b] = items();
    expect([...controls.promptedKeys]).toEqual([`0:${a!.id}`, `1:${b!.id}`]);
  });

  test('"Skip" into an item outside its window just closes the prompt', () => {
    start();
    runTo(270);
    press('Skip');
    expect(world.elapsed).toBe(300);
    expect(prompt()).toBeNull();
  });

  test('a prompt still open when a due item becomes current moves to that item', () => {
    start({ text: 'A 5m\nB 5s\nC 5m', warningSeconds: 10 });
    expect(runUntilPrompt(300)).toBe(290);
    expect(promptLabel()).toBe('A');
    runTo(300);
    expect(promptLabel()).toBe('B');
    expect(countdown()).toBe('5 seconds remaining');
    // B's own 12 s are cut short when C takes over; C is not due yet.
    runTo(305);
    expect(prompt()).toBeNull();
  });

  test('a prompt still open when an item that is not due becomes current is cleared', () => {
    start({ text: 'A 5m\nB 5m', warningSeconds: 10 });
    runTo(300);
    expect(prompt()).toBeNull();
    expect(controls.promptIndex).toBeNull();
  });
});
