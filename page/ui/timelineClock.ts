// The timeline clock as a hook: the clock's rules drive published copies
// that the owner renders, and drivers take readings while it runs.
import { useEffect, useState } from 'preact/hooks';
import { createTimelineClock, type ClockOperations } from '../engine/clock.ts';

export interface ClockState extends ClockOperations {
  /** Elapsed seconds of the whole timeline as last published. */
  readonly elapsedSeconds: number;
  /** Whether the clock runs, as last published. */
  readonly running: boolean;
}

const readingIntervalMs = 250;

/**
 * Call it once per render of its owner with the agenda's current total. The
 * operations stay the same objects for the life of the clock.
 */
// The clock keeps its established name, which does not begin with "use".
/* eslint-disable react-hooks/rules-of-hooks */
export function timelineClock(totalSeconds: number): ClockState {
  const [elapsedSeconds, publishElapsed] = useState(0);
  const [running, publishRunning] = useState(false);
  const [clock] = useState(() =>
    createTimelineClock(totalSeconds, { elapsed: publishElapsed, running: publishRunning }),
  );
  clock.setTotal(totalSeconds);

  useEffect(() => {
    if (!running) return;
    clock.anchor();
    // Animation frames carry the clock while the page is shown; the timer
    // keeps it going where frames are suspended; focus, resize and
    // visibility changes read at once when the window comes back.
    let frame = 0;
    const onFrame = (): void => {
      frame = clock.read() ? requestAnimationFrame(onFrame) : 0;
    };
    frame = requestAnimationFrame(onFrame);
    const interval = setInterval(() => clock.read(), readingIntervalMs);
    const onEvent = (): void => {
      clock.read();
    };
    window.addEventListener('focus', onEvent);
    window.addEventListener('resize', onEvent);
    document.addEventListener('visibilitychange', onEvent);
    return () => {
      if (frame !== 0) cancelAnimationFrame(frame);
      clearInterval(interval);
      window.removeEventListener('focus', onEvent);
      window.removeEventListener('resize', onEvent);
      document.removeEventListener('visibilitychange', onEvent);
    };
  }, [clock, running]);

  useEffect(() => clock.clampToTotal(), [clock, totalSeconds]);

  // Spelled out: a spread of the operations costs more on every frame.
  const { setElapsedSeconds, toggle, pause, start, restart } = clock.operations;
  return { elapsedSeconds, running, setElapsedSeconds, toggle, pause, start, restart };
}
/* eslint-enable react-hooks/rules-of-hooks */
