import { useEffect, useState } from 'preact/hooks';

export interface ClockState {
  /** Elapsed seconds of the whole timeline as last published. */
  readonly elapsedSeconds: number;
  /** Whether the clock runs, as last published. */
  readonly running: boolean;
  readonly setElapsedSeconds: (seconds: number) => void;
  readonly toggle: () => void;
  readonly pause: () => void;
  readonly start: () => void;
  readonly restart: () => void;
}

type Operations = Omit<ClockState, 'elapsedSeconds' | 'running'>;

// The clock's latest values, which operations and readings use at once; the
// owner renders the published copies. Time is never summed from intervals:
// each reading is the anchor's elapsed value plus the wall-clock time since
// the anchor, so readings from several drivers never drift or double count.
interface Core {
  elapsed: number;
  running: boolean;
  total: number;
  anchorTime: number;
  anchorElapsed: number;
  publishElapsed: (seconds: number) => void;
  publishRunning: (running: boolean) => void;
}

const readingIntervalMs = 250;

function anchorNow(core: Core): void {
  core.anchorTime = Date.now();
  core.anchorElapsed = core.elapsed;
}

/** One reading; whether the clock goes on. */
function tick(core: Core): boolean {
  if (!core.running) return false;
  const value = Math.min(core.total, core.anchorElapsed + (Date.now() - core.anchorTime) / 1000);
  core.elapsed = value;
  core.publishElapsed(value);
  if (value >= core.total) {
    core.running = false;
    core.publishRunning(false);
    return false;
  }
  return true;
}

function createOperations(core: Core): Operations {
  const setElapsedSeconds = (seconds: number): void => {
    core.elapsed = seconds > 0 ? Math.min(seconds, core.total) : 0;
    anchorNow(core);
    core.publishElapsed(core.elapsed);
  };
  const run = (): void => {
    core.running = true;
    // The drivers anchor again once they start; anchoring here as well keeps
    // a pause and a start within one render from counting the paused time.
    anchorNow(core);
    core.publishRunning(true);
  };
  const stop = (): void => {
    core.running = false;
    core.publishRunning(false);
  };
  return {
    setElapsedSeconds,
    toggle() {
      if (core.total <= 0) return;
      if (core.running) return stop();
      if (core.elapsed >= core.total) setElapsedSeconds(0);
      run();
    },
    pause: stop,
    start() {
      if (core.total <= 0) return;
      if (core.elapsed >= core.total) setElapsedSeconds(0);
      run();
    },
    restart() {
      stop();
      setElapsedSeconds(0);
    },
  };
}

/**
 * The page's timeline clock, as a hook: call it once per render of its owner
 * with the agenda's current total. The operations stay the same objects for
 * the life of the clock.
 */
export function timelineClock(totalSeconds: number): ClockState {
  const [elapsedSeconds, publishElapsed] = useState(0);
  const [running, publishRunning] = useState(false);
  const [core] = useState<Core>(() => ({
    elapsed: 0,
    running: false,
    total: totalSeconds,
    anchorTime: Date.now(),
    anchorElapsed: 0,
    publishElapsed,
    publishRunning,
  }));
  const [operations] = useState(() => createOperations(core));
  core.total = totalSeconds;

  useEffect(() => {
    if (!running) return;
    anchorNow(core);
    // Animation frames carry the clock while the page is shown; the timer
    // keeps it going where frames are suspended; focus, resize and
    // visibility changes read at once when the window comes back.
    let frame = 0;
    const onFrame = (): void => {
      frame = tick(core) ? requestAnimationFrame(onFrame) : 0;
    };
    frame = requestAnimationFrame(onFrame);
    const interval = setInterval(() => tick(core), readingIntervalMs);
    const onEvent = (): void => {
      tick(core);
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
  }, [running]);

  useEffect(() => {
    if (core.elapsed > totalSeconds) operations.setElapsedSeconds(totalSeconds);
  }, [totalSeconds]);

  return { elapsedSeconds, running, ...operations };
}
