// While the clock runs the shell renders on every animation frame. A frame
// that changes no whole second renders the shell and the timeline and leaves
// every other view, and the effects, as they were.
import { h, type ComponentType } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { agendaStorageKey } from '../engine/storage.ts';
import { mount, type Mounted } from '../tests/unit-support/overlayTestDom.ts';
import { App } from './App.tsx';

const renders = vi.hoisted(() => {
  const counts = new Map<string, number>();
  return {
    counts,
    // The view, wrapped so that each of its renders is counted.
    counted<P extends object>(name: string, view: ComponentType<P>): ComponentType<P> {
      return (props: P) => {
        counts.set(name, (counts.get(name) ?? 0) + 1);
        return h(view, props);
      };
    },
  };
});

// The panel's views are pure, so their counters are too.
vi.mock('./TopLine.tsx', async (original) => {
  const actual = await original<typeof import('./TopLine.tsx')>();
  const { pure } = await import('./pure.ts');
  return { ...actual, TopLine: pure(renders.counted('top line', actual.TopLine)) };
});
vi.mock('./CommandStrip.tsx', async (original) => {
  const actual = await original<typeof import('./CommandStrip.tsx')>();
  const { pure } = await import('./pure.ts');
  return { ...actual, CommandStrip: pure(renders.counted('command strip', actual.CommandStrip)) };
});
vi.mock('./AppEffects.tsx', async (original) => {
  const actual = await original<typeof import('./AppEffects.tsx')>();
  return { ...actual, AppEffects: renders.counted('effects', actual.AppEffects) };
});
vi.mock('./Timeline.tsx', async (original) => {
  const actual = await original<typeof import('./Timeline.tsx')>();
  return { ...actual, Timeline: renders.counted('timeline', actual.Timeline) };
});

let view: Mounted | undefined;
beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({
    toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame', 'cancelAnimationFrame'],
  });
  vi.setSystemTime(new Date('2026-01-05T09:00:00Z'));
});
afterEach(() => {
  view?.unmount();
  view = undefined;
  vi.useRealTimers();
});

/** Frame by frame, each rendered before the next. */
function advance(ms: number): void {
  for (let t = 0; t < ms; t += 16)
    act(() => {
      vi.advanceTimersByTime(16);
    });
}

describe('frames of a running clock', () => {
  it('render the timeline on every frame and the other views only when a whole second changes', () => {
    localStorage.setItem(agendaStorageKey, 'Intro 5m\nOutro 5m');
    view = mount(<App />);
    act(() => {
      window.dispatchEvent(new KeyboardEvent('keydown', { key: ' ', bubbles: true, cancelable: true }));
    });
    advance(100);

    // Within the first second: elapsed and remaining read 00:01 and 05:00 throughout.
    renders.counts.clear();
    advance(800);
    expect(renders.counts.get('timeline')).toBeGreaterThanOrEqual(40);
    expect(Object.fromEntries([...renders.counts].filter(([name]) => name !== 'timeline'))).toEqual({});

    // Across the next second the clock texts change once, and so do their views.
    renders.counts.clear();
    advance(1000);
    expect(renders.counts.get('top line')).toBe(1);
    expect(renders.counts.get('command strip')).toBe(1);
    expect(renders.counts.get('effects')).toBeUndefined();
  });
});
