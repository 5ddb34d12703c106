// The words the shell derives from the clock and the position.
import type { TimelinePosition } from '../engine/position.ts';
import type { PlaybackState } from '../engine/clock.ts';

export type StatusWord = 'Ready' | 'Running' | 'Paused' | 'Complete';

interface ClockReading {
  readonly running: boolean;
  readonly elapsedSeconds: number;
}

export function statusWord(clock: ClockReading, position: Pick<TimelinePosition, 'isComplete'>): StatusWord {
  if (position.isComplete) return 'Complete';
  if (clock.running) return 'Running';
  if (clock.elapsedSeconds > 0) return 'Paused';
  return 'Ready';
}

export function playbackState(clock: ClockReading, position: Pick<TimelinePosition, 'isComplete'>): PlaybackState {
  if (clock.running) return 'playing';
  if (clock.elapsedSeconds > 0 && !position.isComplete) return 'paused';
  return 'stopped';
}

export function playButtonText(clock: ClockReading, position: Pick<TimelinePosition, 'isComplete'>): string {
  if (clock.running) return 'Pause';
  if (clock.elapsedSeconds > 0 && !position.isComplete) return 'Resume';
  return 'Start';
}
