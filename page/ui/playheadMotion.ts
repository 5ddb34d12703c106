// Where the playhead's needle stands between two renders: the view sets up a
// glide from an anchor and extrapolates it as the wall clock moves on.
import type { AgendaItem } from '../engine/agenda.ts';

/** The needle's extrapolated state at one moment. */
export interface LivePlayhead {
  liveProgress: number;
  liveRemaining: number;
}

/** What a placement extrapolates from: the inputs as of its set-up. */
export interface PlayheadAnchor {
  progress: number;
  remainingSeconds: number;
  /** Wall-clock milliseconds of the set-up. */
  startedAt: number;
  playing: boolean;
}

export function playheadAnchor(
  progress: number,
  remainingSeconds: number,
  playing: boolean,
  startedAt: number,
): PlayheadAnchor {
  return {
    progress: Math.min(1, Math.max(0, progress)),
    remainingSeconds: Math.max(0, remainingSeconds),
    startedAt,
    playing,
  };
}

/**
 * Where the needle stands at `now` (milliseconds), assuming the clock kept
 * running since the set-up: the remaining fraction of the track shrinks
 * linearly with the remaining time.
 */
export function livePlayheadAt(anchor: PlayheadAnchor, now: number): LivePlayhead {
  const r0 = anchor.remainingSeconds;
  if (!anchor.playing || r0 === 0) return { liveProgress: anchor.progress, liveRemaining: 0 };
  const s = Math.max(0, (now - anchor.startedAt) / 1000);
  const rem = Math.max(0, r0 - s);
  return {
    liveProgress: anchor.progress + (1 - anchor.progress) * (1 - rem / r0),
    liveRemaining: rem,
  };
}

/** Changes whenever the needle must be placed afresh: another current item, or other items. */
export function resyncKeyOf(items: readonly AgendaItem[], currentIndex: number): string {
  return `${currentIndex}:${items.map((item) => `${item.id}:${item.durationSeconds}`).join('|')}`;
}
