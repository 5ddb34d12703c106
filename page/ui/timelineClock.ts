// The timeline clock as a hook: the clock's rules drive published copies
// that the owner renders, and drivers take readings while it runs.
import { useEffect, useState } from 'preact/hooks';
import { createTimelineClock, type ClockOperations, type TimelineClockCore } from '../engine/clock.ts';

export interface ClockState extends ClockOperations {
  /** Elapsed seconds of the whole timeline as last published. */
  readonly elapsedSeconds: number;
  /** Whether the clock runs, as last published. */
  readonly running: boolean;
}

const readingIntervalMs = 250;

interface Published {
  readonly elapsedSeconds: number;
  readonly running: boolean;
}

const stoppedAtZero: Published = { elapsedSeconds: 0, running: false };

/**
 * Call it once per render of its owner with the agenda's current total. The
 * operations stay the same objects for the life of the clock.
 */
// The clock keeps its established name, which does not begin with "use".
/* eslint-disable react-hooks/rules-of-hooks */
export function timelineClock(totalSeconds: number): ClockState {
  // Both published copies in one record: one state hook, since the owner
  // renders on every frame while the clock runs. Only the clock publishes,
  // so the record it last handed over is the one the owner holds.
  const [published, publish] = useState(stoppedAtZero);
  const [clock] = useState(() => {
    let last = stoppedAtZero;
    const hand = (next: Published): void => {
      last = next;
      publish(next);
    };
    const core = createTimelineClock(totalSeconds, {
      elapsed: (elapsedSeconds) => {
        if (elapsedSeconds !== last.elapsedSeconds) hand({ elapsedSeconds, running: last.running });
      },
      running: (running) => {
        if (running !== last.running) hand({ elapsedSeconds: last.elapsedSeconds, running });
      },
    });
    // The owner gets this one object on every render, its readings brought
    // up to date first: a frame of the running clock makes no new one.
    const state: { -readonly [K in keyof ClockState]: ClockState[K] } = { ...core.operations, elapsedSeconds: 0, running: false };
    return { core, state, drivers: createDrivers(core, state), clamp: () => core.clampToTotal() };
  });
  clock.core.setTotal(totalSeconds);
  const { running } = published;

  // Effects made once: a frame passes them only their inputs.
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the drivers read the flag this render publishes
  useEffect(clock.drivers, [clock, running]);
  // eslint-disable-next-line react-hooks/exhaustive-deps -- the clamp reads the total set above
  useEffect(clock.clamp, [clock, totalSeconds]);

  clock.state.elapsedSeconds = published.elapsedSeconds;
  clock.state.running = running;
  return clock.state;
}
/* eslint-enable react-hooks/rules-of-hooks */

/**
 * The drivers' effect, made once: it starts them when the published flag is
 * set and its clean-up stops them. Animation frames carry the clock while
 * the page is shown; the timer keeps it going where frames are suspended;
 * focus, resize and visibility changes read at once when the window comes
 * back.
 */
function createDrivers(clock: TimelineClockCore, published: Pick<ClockState, 'running'>): () => (() => void) | undefined {
  const onFrame = (): void => {
    frame = clock.read() ? requestAnimationFrame(onFrame) : 0;
  };
  const onEvent = (): void => {
    clock.read();
  };
  let frame = 0;
  return () => {
    // The flag of the render whose effect this is: the next render sets it
    // only after its own effects' predecessors have run.
    if (!published.running) return undefined;
    clock.anchor();
    frame = requestAnimationFrame(onFrame);
    const interval = setInterval(onEvent, readingIntervalMs);
    window.addEventListener('focus', onEvent);
    window.addEventListener('resize', onEvent);
    document.addEventListener('visibilitychange', onEvent);
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      frame = 0;
      clearInterval(interval);
      window.removeEventListener('focus', onEvent);
      window.removeEventListener('resize', onEvent);
      document.removeEventListener('visibilitychange', onEvent);
    };
  };
}
