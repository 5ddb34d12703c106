import type { AgendaItem } from './agenda.ts';

type Timed = Pick<AgendaItem, 'durationSeconds'>;

export interface TimelinePosition {
  /** -1 when there are no items. */
  currentIndex: number;
  /** Clamped to 0..total. */
  elapsedSeconds: number;
  totalSeconds: number;
  currentElapsedSeconds: number;
  currentRemainingSeconds: number;
  /** 0..1 */
  progress: number;
  isComplete: boolean;
}

export function sumDurations(items: readonly Timed[]): number {
  // Indexed: the position is computed on every frame of a running clock,
  // and an iterator would be one more object each time.
  let total = 0;
  for (let i = 0; i < items.length; i++) total += items[i].durationSeconds;
  return total;
}

/** Start of the item at index: 0 at or before the first, the total at or past the end. */
export function itemStartSeconds(items: readonly Timed[], index: number): number {
  let start = 0;
  const end = Math.min(index, items.length);
  for (let i = 0; i < end; i++) start += items[i].durationSeconds;
  return start;
}

export function positionAt(items: readonly Timed[], elapsedSeconds: number): TimelinePosition {
  const total = sumDurations(items);
  // Below 0 (and a value that is no number) reads as the start.
  const r = elapsedSeconds > 0 ? Math.min(elapsedSeconds, total) : 0;
  if (items.length === 0 || total === 0) {
    return {
      currentIndex: -1,
      elapsedSeconds: 0,
      totalSeconds: 0,
      currentElapsedSeconds: 0,
      currentRemainingSeconds: 0,
      progress: 0,
      isComplete: false,
    };
  }
  let start = 0;
  if (r < total) {
    for (let i = 0; i < items.length; i++) {
      const duration = items[i].durationSeconds;
      if (r < start + duration) {
        return {
          currentIndex: i,
          elapsedSeconds: r,
          totalSeconds: total,
          currentElapsedSeconds: r - start,
          currentRemainingSeconds: duration - (r - start),
          progress: r / total,
          isComplete: false,
        };
      }
      start += duration;
    }
  }
  const last = items.length - 1;
  return {
    currentIndex: last,
    elapsedSeconds: total,
    totalSeconds: total,
    currentElapsedSeconds: items[last].durationSeconds,
    currentRemainingSeconds: 0,
    progress: 1,
    isComplete: true,
  };
}
