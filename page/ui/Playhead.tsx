import { useLayoutEffect, useRef } from 'preact/hooks';
import type { PlaybackState } from '../engine/clock.ts';
import type { DockEdge } from '../engine/settings.ts';
import { devicePixels, pixelRatio } from './pixelSteps.ts';
import { livePlayheadAt, playheadAnchor } from './playheadMotion.ts';

export interface PlayheadProps {
  edge: DockEdge;
  /** The position's progress, elapsed / total. */
  progress: number;
  /** The whole timeline's remaining time in seconds. */
  remainingSeconds: number;
  playbackState: PlaybackState;
  /** Changes whenever the current item or any item's identity, order or duration changes. */
  resyncKey: string;
}

export function isVerticalEdge(edge: DockEdge): boolean {
  return edge === 'left' || edge === 'right';
}

/** The needle's transform for an offset along the track; the half pixel centres the 1 px needle. */
export function playheadTransform(edge: DockEdge, offsetPx: number): string {
  const n = Math.max(0, offsetPx) - 0.5;
  return isVerticalEdge(edge) ? `translateY(${n}px)` : `translateX(${n}px)`;
}

/**
 * The glide's timing: linear in whole device pixels. The needle moves a few
 * pixels a minute, so finer steps would repaint it every frame for nothing.
 */
export function glideEasing(distancePx: number, ratio: number): string {
  return `steps(${devicePixels(distancePx, ratio)}, jump-end)`;
}

/**
 * The needle on the timeline track. It moves through one Web Animation per
 * placement rather than through renders: while playing, a glide from the
 * live place to the track's end over the time that is left, one device pixel
 * at a time.
 */
export function Playhead({ edge, progress, remainingSeconds, playbackState, resyncKey }: PlayheadProps) {
  const needleRef = useRef<HTMLSpanElement>(null);
  const playing = playbackState === 'playing';
  // While playing, the per-frame progress is already covered by the glide.
  const stillProgress = playing ? -1 : progress;

  useLayoutEffect(() => {
    const needle = needleRef.current;
    const track = needle?.parentElement;
    if (!needle || !track) return;
    const vertical = isVerticalEdge(edge);
    const anchor = playheadAnchor(progress, remainingSeconds, playing, Date.now());
    let animation: Animation | null = null;
    let placedSize = -1;

    const trackSize = (): number => (vertical ? track.clientHeight : track.clientWidth);

    const place = (): void => {
      const size = trackSize();
      placedSize = size;
      const live = livePlayheadAt(anchor, Date.now());
      const from = playheadTransform(edge, live.liveProgress * size);
      const to = playheadTransform(edge, size);
      animation?.cancel();
      animation = null;
      needle.style.transform = from;
      if (playing && live.liveRemaining > 0 && size > 0) {
        animation = needle.animate([{ transform: from }, { transform: to }], {
          duration: live.liveRemaining * 1000,
          easing: glideEasing(size - live.liveProgress * size, pixelRatio()),
          fill: 'forwards',
        });
      }
    };

    place();

    // The observer also reports the size it starts with; only a real change re-places.
    const observer =
      typeof ResizeObserver === 'function'
        ? new ResizeObserver(() => {
            if (trackSize() !== placedSize) place();
          })
        : null;
    observer?.observe(track);
    window.addEventListener('focus', place);
    document.addEventListener('visibilitychange', place);

    return () => {
      animation?.cancel();
      observer?.disconnect();
      window.removeEventListener('focus', place);
      document.removeEventListener('visibilitychange', place);
    };
    // Set up again on these only: while playing, the glide covers the
    // per-frame progress, and the set-up reads the time that is left itself.
    // eslint-disable-next-line react-hooks/exhaustive-deps
  }, [edge, playbackState, resyncKey, playing, stillProgress]);

  return (
    <span ref={needleRef} class="playhead" data-playback-state={playbackState} aria-hidden="true">
      <span class="playhead-mark" />
    </span>
  );
}
