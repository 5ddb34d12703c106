// The timeline clock's rules, free of any view: an anchor, readings against
// the wall clock and the operations. Time is never summed from intervals:
// each reading is the anchor's elapsed value plus the wall-clock time since
// the anchor, so readings from several drivers never drift or double count.

/** The clock as the views show it. */
export type PlaybackState = 'playing' | 'paused' | 'stopped';

export interface ClockOperations {
  readonly setElapsedSeconds: (seconds: number) => void;
  readonly toggle: () => void;
  readonly pause: () => void;
  readonly start: () => void;
  readonly restart: () => void;
}

/** Where the clock's values go whenever they change: its owner's published copies. */
export interface ClockPublisher {
  readonly elapsed: (seconds: number) => void;
  readonly running: (running: boolean) => void;
}

export interface TimelineClockCore {
  /** The same objects for the life of the clock. */
  readonly operations: ClockOperations;
  /** The agenda's total, for the operations and readings from now on. */
  setTotal(totalSeconds: number): void;
  /** Brings a value past a shrunken total back to it; a running clock stops at its next reading. */
  clampToTotal(): void;
  /** Anchors at the current value and the wall clock now: a driver's start. */
  anchor(): void;
  /** One reading; whether the clock goes on. */
  read(): boolean;
}

/**
 * A stopped clock at 0. `now` gives wall-clock milliseconds. Every change is
 * handed to `publish`; the clock's own values are always the latest, which
 * the operations and readings use at once.
 */
export function createTimelineClock(
  totalSeconds: number,
  publish: ClockPublisher,
  now: () => number = () => Date.now(),
): TimelineClockCore {
  let total = totalSeconds;
  let elapsed = 0;
  let running = false;
  let anchorTime = now();
  let anchorElapsed = 0;

  const anchor = (): void => {
    anchorTime = now();
    anchorElapsed = elapsed;
  };
  const setElapsedSeconds = (seconds: number): void => {
    elapsed = seconds > 0 ? Math.min(seconds, total) : 0;
    anchor();
    publish.elapsed(elapsed);
  };
  const run = (): void => {
    running = true;
    // The drivers anchor again once they start; anchoring here as well keeps
    // a pause and a start before they notice from counting the paused time.
    anchor();
    publish.running(true);
  };
  const stop = (): void => {
    running = false;
    publish.running(false);
  };

  const operations: ClockOperations = {
    setElapsedSeconds,
    toggle() {
      if (total <= 0) return;
      if (running) return stop();
      if (elapsed >= total) setElapsedSeconds(0);
      run();
    },
    pause: stop,
    start() {
      if (total <= 0) return;
      if (elapsed >= total) setElapsedSeconds(0);
      run();
    },
    restart() {
      stop();
      setElapsedSeconds(0);
    },
  };

  return {
    operations,
    setTotal(seconds) {
      total = seconds;
    },
    clampToTotal() {
      if (elapsed > total) setElapsedSeconds(total);
    },
    anchor,
    read() {
      if (!running) return false;
      const value = Math.min(total, anchorElapsed + (now() - anchorTime) / 1000);
      elapsed = value;
      publish.elapsed(value);
      if (value >= total) {
        stop();
        return false;
      }
      return true;
    },
  };
}
