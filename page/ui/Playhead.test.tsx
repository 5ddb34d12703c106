import { render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { DockEdge } from '../engine/settings.ts';
import { Playhead, playheadTransform, type PlayheadProps } from './Playhead.tsx';
import { livePlayheadAt, playheadAnchor } from './playheadMotion.ts';

describe('playheadTransform', () => {
  it.each([
    ['top', 150, 'translateX(149.5px)'],
    ['bottom', 0, 'translateX(-0.5px)'],
    ['top', -40, 'translateX(-0.5px)'],
    ['left', 150, 'translateY(149.5px)'],
    ['right', 600, 'translateY(599.5px)'],
    ['bottom', 0.25, 'translateX(-0.25px)'],
  ] as [DockEdge, number, string][])('%s at %d px', (edge, offset, expected) => {
    expect(playheadTransform(edge, offset)).toBe(expected);
  });
});

describe('livePlayheadAt', () => {
  const t0 = 1_000_000;
  it.each([
    { name: 'not playing stays put', p: 0.25, r: 900, playing: false, after: 5000, live: 0.25, rem: 0 },
    { name: 'nothing left stays put', p: 1, r: 0, playing: true, after: 5000, live: 1, rem: 0 },
    { name: 'at the set-up itself', p: 0.5, r: 120, playing: true, after: 0, live: 0.5, rem: 120 },
    { name: 'a quarter of the rest later', p: 0.5, r: 120, playing: true, after: 30_000, live: 0.625, rem: 90 },
    { name: 'ten hidden seconds', p: 0, r: 100, playing: true, after: 10_000, live: 0.1, rem: 90 },
    { name: 'past the end', p: 0.5, r: 120, playing: true, after: 500_000, live: 1, rem: 0 },
    { name: 'a clock set back', p: 0.5, r: 120, playing: true, after: -30_000, live: 0.5, rem: 120 },
    { name: 'progress above 1 is clamped', p: 1.5, r: 0, playing: false, after: 0, live: 1, rem: 0 },
    { name: 'progress below 0 and a negative rest', p: -0.2, r: -5, playing: true, after: 1000, live: 0, rem: 0 },
  ])('$name', ({ p, r, playing, after, live, rem }) => {
    const state = livePlayheadAt(playheadAnchor(p, r, playing, t0), t0 + after);
    expect(state.liveProgress).toBeCloseTo(live, 12);
    expect(state.liveRemaining).toBeCloseTo(rem, 12);
  });
});

// --- Placement ---------------------------------------------------------------
//
// jsdom lays nothing out and has neither Web Animations nor resize
// observation: the track's size, `animate` and the observer are stand-ins
// that record what the needle was asked to do.

interface FakeAnimation {
  keyframes: Keyframe[];
  options: KeyframeAnimationOptions;
  cancelled: boolean;
  cancel: () => void;
}

let trackWidth = 600;
let trackHeight = 300;
let now = 5_000_000;
let animations: FakeAnimation[] = [];
let observers: { callback: ResizeObserverCallback; observed: Element[]; disconnected: boolean }[] = [];
let root: HTMLDivElement;

beforeEach(() => {
  trackWidth = 600;
  trackHeight = 300;
  animations = [];
  observers = [];
  vi.spyOn(Date, 'now').mockImplementation(() => now);
  vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
    return this.classList.contains('timeline-segments') ? trackWidth : 0;
  });
  vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (this: HTMLElement) {
    return this.classList.contains('timeline-segments') ? trackHeight : 0;
  });
  Element.prototype.animate = function (keyframes, options) {
    const animation: FakeAnimation = {
      keyframes: keyframes as Keyframe[],
      options: options as KeyframeAnimationOptions,
      cancelled: false,
      cancel() {
        this.cancelled = true;
      },
    };
    animations.push(animation);
    return animation as unknown as Animation;
  };
  vi.stubGlobal(
    'ResizeObserver',
    class {
      record: (typeof observers)[number];
      constructor(callback: ResizeObserverCallback) {
        this.record = { callback, observed: [], disconnected: false };
        observers.push(this.record);
      }
      observe(element: Element) {
        this.record.observed.push(element);
      }
      disconnect() {
        this.record.disconnected = true;
      }
    },
  );
  root = document.createElement('div');
  document.body.append(root);
});

afterEach(() => {
  render(null, root);
  root.remove();
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  delete (Element.prototype as Partial<Element>).animate;
});

const defaults: PlayheadProps = { edge: 'top', progress: 0, remainingSeconds: 0, playbackState: 'stopped', resyncKey: 'k' };

function show(props: Partial<PlayheadProps>) {
  act(() =>
    render(
      <div class="timeline-segments">
        <Playhead {...defaults} {...props} />
      </div>,
      root,
    ),
  );
  return root.querySelector<HTMLElement>('.playhead')!;
}

// Extrapolated places carry rounding noise; compare them to a micro-pixel.
function expectPlace(transform: unknown, expected: string) {
  const [, axis, value] = /^translate([XY])\((-?[\d.e-]+)px\)$/.exec(String(transform)) ?? [];
  const [, axis2, value2] = /^translate([XY])\((-?[\d.e-]+)px\)$/.exec(expected)!;
  expect(axis, String(transform)).toBe(axis2);
  expect(Number(value)).toBeCloseTo(Number(value2), 6);
}

const running = () => animations.filter((animation) => !animation.cancelled);
const resizeTrack = () => act(() => observers.at(-1)!.callback([], {} as ResizeObserver));

describe('Playhead placement', () => {
  it.each([
    { name: 'paused at 0.25 on 600 px', props: { progress: 0.25, remainingSeconds: 900, playbackState: 'paused' as const }, transform: 'translateX(149.5px)' },
    { name: 'stopped at 0', props: { progress: 0, playbackState: 'stopped' as const }, transform: 'translateX(-0.5px)' },
    { name: 'left edge, 300 px, paused at 0.5', props: { edge: 'left' as const, progress: 0.5, remainingSeconds: 60, playbackState: 'paused' as const }, transform: 'translateY(149.5px)' },
    { name: 'complete', props: { progress: 1, playbackState: 'stopped' as const }, transform: 'translateX(599.5px)' },
  ])('$name', ({ props, transform }) => {
    const needle = show(props);
    expect(needle.style.transform).toBe(transform);
    expect(animations).toEqual([]);
  });

  it('glides from the live place to the end over the time that is left, a device pixel at a time', () => {
    const needle = show({ progress: 0.5, remainingSeconds: 120, playbackState: 'playing' });
    expect(needle.style.transform).toBe('translateX(299.5px)');
    expect(animations).toHaveLength(1);
    expect(animations[0].keyframes).toEqual([{ transform: 'translateX(299.5px)' }, { transform: 'translateX(599.5px)' }]);
    // 300 px left at a ratio of 1: one step for each pixel.
    expect(animations[0].options).toEqual({ duration: 120000, easing: 'steps(300, jump-end)', fill: 'forwards' });
  });

  it('steps by device pixels: twice as many at a ratio of 2', () => {
    vi.stubGlobal('devicePixelRatio', 2);
    show({ progress: 0.5, remainingSeconds: 120, playbackState: 'playing' });
    expect(animations[0].options.easing).toBe('steps(600, jump-end)');
  });

  it('starts no animation on a track of size 0', () => {
    trackWidth = 0;
    const needle = show({ progress: 0.5, remainingSeconds: 120, playbackState: 'playing' });
    expect(needle.style.transform).toBe('translateX(-0.5px)');
    expect(animations).toEqual([]);
  });

  it('is not set up again by the per-frame progress while playing', () => {
    show({ progress: 0.5, remainingSeconds: 120, playbackState: 'playing' });
    show({ progress: 0.51, remainingSeconds: 117.6, playbackState: 'playing' });
    show({ progress: 0.52, remainingSeconds: 115.2, playbackState: 'playing' });
    expect(animations).toHaveLength(1);
    expect(running()).toHaveLength(1);
  });

  it('follows every change of progress while paused', () => {
    const needle = show({ progress: 0.25, remainingSeconds: 450, playbackState: 'paused' });
    show({ progress: 0.5, remainingSeconds: 300, playbackState: 'paused' });
    expect(needle.style.transform).toBe('translateX(299.5px)');
    expect(animations).toEqual([]);
  });

  it.each([
    { name: 'a pause stops it where it is', next: { progress: 0.6, remainingSeconds: 96, playbackState: 'paused' as const }, glides: 0, transform: 'translateX(359.5px)' },
    { name: 'a new resync key re-places it', next: { progress: 0.7, remainingSeconds: 90, playbackState: 'playing' as const, resyncKey: 'k2' }, glides: 1, transform: 'translateX(419.5px)' },
    { name: 'a new edge re-places it', next: { edge: 'left' as const, progress: 0.5, remainingSeconds: 120, playbackState: 'playing' as const }, glides: 1, transform: 'translateY(149.5px)' },
    { name: 'a restart stops it at 0', next: { progress: 0, remainingSeconds: 240, playbackState: 'stopped' as const, resyncKey: 'k' }, glides: 0, transform: 'translateX(-0.5px)' },
  ])('$name, cancelling the running glide', ({ next, glides, transform }) => {
    const needle = show({ progress: 0.5, remainingSeconds: 120, playbackState: 'playing' });
    const first = animations[0];
    const next2 = show(next);
    expect(next2).toBe(needle);
    expect(first.cancelled).toBe(true);
    expect(running()).toHaveLength(glides);
    expect(needle.style.transform).toBe(transform);
  });

  it('after ten hidden seconds is placed at the live place and glides on from there', () => {
    const needle = show({ progress: 0, remainingSeconds: 100, playbackState: 'playing' });
    now += 10_000;
    act(() => {
      document.dispatchEvent(new Event('visibilitychange'));
    });
    expectPlace(needle.style.transform, 'translateX(59.5px)');
    expect(animations).toHaveLength(2);
    expect(animations[0].cancelled).toBe(true);
    expectPlace(running()[0].keyframes[0].transform, 'translateX(59.5px)');
    expect(running()[0].keyframes[1]).toEqual({ transform: 'translateX(599.5px)' });
    expect(running()[0].options.duration).toBeCloseTo(90_000, 6);
    now += 10_000;
    act(() => {
      window.dispatchEvent(new Event('focus'));
    });
    expectPlace(needle.style.transform, 'translateX(119.5px)');
    expect(running()).toHaveLength(1);
    expect(running()[0].options.duration).toBeCloseTo(80_000, 6);
  });

  it('keeps its live fraction when the track is resized, and ignores a report of the same size', () => {
    const needle = show({ progress: 0.5, remainingSeconds: 100, playbackState: 'playing' });
    expect(observers.at(-1)!.observed).toEqual([root.querySelector('.timeline-segments')]);
    resizeTrack();
    expect(animations).toHaveLength(1);
    now += 50_000;
    trackWidth = 1000;
    resizeTrack();
    expectPlace(needle.style.transform, 'translateX(749.5px)');
    expect(running()).toHaveLength(1);
    expect(running()[0].keyframes.at(-1)).toEqual({ transform: 'translateX(999.5px)' });
    expect(running()[0].options.duration).toBeCloseTo(50_000, 6);
  });

  it('a paused needle follows a resize at its progress', () => {
    const needle = show({ progress: 0.25, remainingSeconds: 10, playbackState: 'paused' });
    trackWidth = 200;
    resizeTrack();
    expect(needle.style.transform).toBe('translateX(49.5px)');
  });

  it('once the time has run out holds at the end without a new glide', () => {
    const needle = show({ progress: 0.5, remainingSeconds: 10, playbackState: 'playing' });
    now += 20_000;
    act(() => {
      window.dispatchEvent(new Event('focus'));
    });
    expect(needle.style.transform).toBe('translateX(599.5px)');
    expect(running()).toHaveLength(0);
  });

  it('leaves nothing behind when it goes away', () => {
    show({ progress: 0.5, remainingSeconds: 100, playbackState: 'playing' });
    act(() => render(null, root));
    expect(animations[0].cancelled).toBe(true);
    expect(observers.every((observer) => observer.disconnected)).toBe(true);
    window.dispatchEvent(new Event('focus'));
    document.dispatchEvent(new Event('visibilitychange'));
    expect(animations).toHaveLength(1);
  });
});
