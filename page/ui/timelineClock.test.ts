import { h, render } from 'preact';
import { act } from 'preact/test-utils';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { timelineClock, type ClockState } from './timelineClock.ts';

// Renders one owner of a clock into a jsdom container; `clock` is the state
// of the latest render.
function mountClock(initialTotal: number) {
  const container = document.createElement('div');
  let clock!: ClockState;
  function Owner({ total }: { total: number }) {
    clock = timelineClock(total);
    return null;
  }
  const setTotal = (total: number) => act(() => render(h(Owner, { total }), container));
  setTotal(initialTotal);
  return {
    get clock() {
      return clock;
    },
    setTotal,
    run: (operation: (clock: ClockState) => void) => act(() => operation(clock)),
    advance: (ms: number) => act(() => void vi.advanceTimersByTime(ms)),
    unmount: () => act(() => render(null, container)),
  };
}

const start = new Date('2026-03-01T09:00:00Z');

beforeEach(() => {
  vi.useFakeTimers({
    now: start,
    toFake: ['Date', 'setTimeout', 'clearTimeout', 'setInterval', 'clearInterval', 'requestAnimationFrame', 'cancelAnimationFrame'],
  });
});

afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('timelineClock while the page is shown', () => {
  it('starts stopped at 0 and runs on animation frames', () => {
    const hud = mountClock(600);
    expect([hud.clock.elapsedSeconds, hud.clock.running]).toEqual([0, false]);
    hud.run((c) => c.toggle());
    expect(hud.clock.running).toBe(true);
    hud.advance(100); // frames at 16 ms steps; the 250 ms timer has not fired yet
    expect(hud.clock.elapsedSeconds).toBeCloseTo(0.096, 6);
    hud.advance(900);
    expect(hud.clock.elapsedSeconds).toBeCloseTo(1, 6);
  });

  it('keeps its operations as the same objects across renders', () => {
    const hud = mountClock(600);
    const first = hud.clock;
    hud.run((c) => c.toggle());
    hud.advance(500);
    hud.setTotal(900);
    for (const name of ['setElapsedSeconds', 'toggle', 'pause', 'start', 'restart'] as const) {
      expect(hud.clock[name]).toBe(first[name]);
    }
  });

  it('stops its drivers at the total and starts them again with the clock', () => {
    const hud = mountClock(2);
    hud.run((c) => c.start());
    hud.advance(5000);
    expect([hud.clock.elapsedSeconds, hud.clock.running]).toEqual([2, false]);
    expect(vi.getTimerCount()).toBe(0);
    hud.run((c) => c.toggle());
    expect([hud.clock.elapsedSeconds, hud.clock.running]).toEqual([0, true]);
    hud.advance(500);
    expect(hud.clock.elapsedSeconds).toBeCloseTo(0.5, 6);
  });

  it.each([
    ['toggle', (c: ClockState) => c.toggle()],
    ['start', (c: ClockState) => c.start()],
  ])('starts no driver on %s with a total of 0', (_name, operation) => {
    const hud = mountClock(0);
    hud.run(operation);
    hud.advance(1000);
    expect([hud.clock.elapsedSeconds, hud.clock.running]).toEqual([0, false]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stops every driver when paused and when discarded', () => {
    const added = vi.spyOn(window, 'addEventListener');
    const removed = vi.spyOn(window, 'removeEventListener');
    const docAdded = vi.spyOn(document, 'addEventListener');
    const docRemoved = vi.spyOn(document, 'removeEventListener');
    const hud = mountClock(600);
    hud.run((c) => c.start());
    expect(added.mock.calls.map(([type]) => type)).toEqual(['focus', 'resize']);
    expect(docAdded.mock.calls.map(([type]) => type)).toEqual(['visibilitychange']);
    expect(vi.getTimerCount()).toBe(2); // the pending frame and the interval
    hud.run((c) => c.pause());
    expect(vi.getTimerCount()).toBe(0);
    expect(removed.mock.calls).toEqual(added.mock.calls);
    expect(docRemoved.mock.calls).toEqual(docAdded.mock.calls);

    hud.run((c) => c.start());
    hud.unmount();
    expect(vi.getTimerCount()).toBe(0);
    expect(removed).toHaveBeenCalledTimes(4);
  });
});

describe('timelineClock in a hidden window', () => {
  // A hidden window delivers no animation frames; only the timer and events.
  beforeEach(() => {
    vi.spyOn(window, 'requestAnimationFrame').mockImplementation(() => 1);
    vi.spyOn(window, 'cancelAnimationFrame').mockImplementation(() => undefined);
  });

  it('goes on through the 250 ms timer', () => {
    const hud = mountClock(600);
    hud.run((c) => c.toggle());
    hud.advance(240);
    expect(hud.clock.elapsedSeconds).toBe(0);
    hud.advance(10);
    expect(hud.clock.elapsedSeconds).toBeCloseTo(0.25, 6);
    hud.advance(750);
    expect(hud.clock.elapsedSeconds).toBeCloseTo(1, 6);
  });

  it.each([
    ['focus', () => window.dispatchEvent(new Event('focus'))],
    ['resize', () => window.dispatchEvent(new Event('resize'))],
    ['visibilitychange', () => document.dispatchEvent(new Event('visibilitychange'))],
  ])('reads at once on %s after a gap in which no timer ran', (_name, fire) => {
    const hud = mountClock(600);
    hud.run((c) => c.start());
    vi.setSystemTime(start.getTime() + 42_000);
    act(() => {
      fire();
    });
    expect(hud.clock.elapsedSeconds).toBeCloseTo(42, 6);
  });

  it('a pause and a start before the next render count no paused time', () => {
    const hud = mountClock(600);
    hud.run((c) => c.start());
    hud.advance(1100);
    hud.run((c) => {
      c.pause();
      vi.setSystemTime(Date.now() + 30_000);
      c.start();
    });
    hud.advance(150); // the timer's next reading, 150 ms after the start
    expect(hud.clock.elapsedSeconds).toBeCloseTo(1.15, 6);
  });
});

describe('timelineClock and a changing total', () => {
  it('clamps to a shrinking total; a running clock stops there', () => {
    const hud = mountClock(600);
    hud.run((c) => c.start());
    hud.advance(5000);
    hud.setTotal(3);
    expect(hud.clock.elapsedSeconds).toBe(3);
    hud.advance(16);
    expect([hud.clock.elapsedSeconds, hud.clock.running]).toEqual([3, false]);
  });

  it('clamps a stopped clock to a shrinking total', () => {
    const hud = mountClock(600);
    hud.run((c) => c.setElapsedSeconds(400));
    hud.setTotal(300);
    expect([hud.clock.elapsedSeconds, hud.clock.running]).toEqual([300, false]);
    hud.setTotal(500);
    expect(hud.clock.elapsedSeconds).toBe(300);
  });
});
