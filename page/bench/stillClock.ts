// The still-frames benchmark's clock: the real one, which still publishes
// and so renders the page on every frame while it runs, shown where it
// stood when it started, so that no frame changes anything. The benchmark's
// build (still-frames.config.ts) puts it in place of the page's clock.
import { useRef } from 'preact/hooks';
import { timelineClock as runningClock, type ClockState } from '../ui/timelineClock.ts';

export function timelineClock(totalSeconds: number): ClockState {
  const clock = runningClock(totalSeconds);
  const shown = useRef(clock.elapsedSeconds);
  if (!clock.running) shown.current = clock.elapsedSeconds;
  return { ...clock, elapsedSeconds: shown.current };
}
