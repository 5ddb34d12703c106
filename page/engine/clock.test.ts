import { describe, expect, it } from 'vitest';
import { createTimelineClock, type ClockOperations } from './clock.ts';

// One clock on a wall clock the test sets; `state` is what its owner would
// render: the values as last published.
function makeClock(initialTotal: number) {
  let now = Date.parse('2026-03-01T09:00:00Z');
  const shown = { elapsed: 0, running: false };
  const clock = createTimelineClock(
    initialTotal,
    { elapsed: (seconds) => (shown.elapsed = seconds), running: (running) => (shown.running = running) },
    () => now,
  );
  return {
    ...clock,
    get state() {
      return [shown.elapsed, shown.running];
    },
    get elapsed() {
      return shown.elapsed;
    },
    run: (operation: (operations: ClockOperations) => void) => operation(clock.operations),
    /** Lets `ms` pass on the wall clock, without a reading. */
    pass(ms: number) {
      now += ms;
    },
    /** Lets `ms` pass, then takes a reading; whether the clock goes on. */
    readAfter(ms: number) {
      now += ms;
      return clock.read();
    },
  };
}

describe('the clock core', () => {
  it('starts stopped at 0; a reading of a stopped clock changes nothing', () => {
    const clock = makeClock(600);
    expect(clock.state).toEqual([0, false]);
    expect(clock.readAfter(5000)).toBe(false);
    expect(clock.state).toEqual([0, false]);
    clock.run((c) => c.toggle());
    expect(clock.state).toEqual([0, true]);
    expect(clock.readAfter(1000)).toBe(true);
    expect(clock.elapsed).toBeCloseTo(1, 6);
  });

  it('stops at the total and then starts again from 0', () => {
    const clock = makeClock(2);
    clock.run((c) => c.start());
    expect(clock.readAfter(5000)).toBe(false);
    expect(clock.state).toEqual([2, false]);
    clock.run((c) => c.toggle());
    expect(clock.state).toEqual([0, true]);
    clock.readAfter(500);
    expect(clock.elapsed).toBeCloseTo(0.5, 6);
  });

  it('start on a complete timeline begins again at 0 as well', () => {
    const clock = makeClock(10);
    clock.run((c) => c.setElapsedSeconds(10));
    clock.run((c) => c.start());
    expect(clock.state).toEqual([0, true]);
  });

  it.each([
    ['toggle', (c: ClockOperations) => c.toggle()],
    ['start', (c: ClockOperations) => c.start()],
  ])('does nothing on %s with a total of 0', (_name, operation) => {
    const clock = makeClock(0);
    clock.run(operation);
    clock.readAfter(1000);
    expect(clock.state).toEqual([0, false]);
  });

  it('restart stops the clock at 0', () => {
    const clock = makeClock(600);
    clock.run((c) => c.start());
    clock.readAfter(3000);
    clock.run((c) => c.restart());
    expect(clock.state).toEqual([0, false]);
    clock.readAfter(3000);
    expect(clock.elapsed).toBe(0);
  });

  it('shows the total and stops on the first reading after a gap longer than the agenda', () => {
    const clock = makeClock(60);
    clock.run((c) => c.start());
    clock.readAfter(3_600_000);
    expect(clock.state).toEqual([60, false]);
  });

  it('pause keeps the last reading and does not count the time since it', () => {
    const clock = makeClock(600);
    clock.run((c) => c.start());
    clock.readAfter(1000);
    clock.pass(100);
    clock.run((c) => c.pause());
    expect(clock.state).toEqual([1, false]);
    clock.readAfter(60_000);
    expect(clock.elapsed).toBe(1);
    clock.run((c) => c.toggle());
    clock.readAfter(500);
    expect(clock.elapsed).toBeCloseTo(1.5, 6);
  });

  it('a start anchors at once: a pause and a start with no reading between count no paused time', () => {
    const clock = makeClock(600);
    clock.run((c) => c.start());
    clock.readAfter(1000);
    clock.pass(100);
    clock.run((c) => c.pause());
    clock.pass(30_000);
    clock.run((c) => c.start());
    clock.readAfter(150);
    expect(clock.elapsed).toBeCloseTo(1.15, 6);
  });

  it.each([
    ['back', -3_000, 4 - 3 + 0.25],
    ['back below 0', -10_000, 4 - 10 + 0.25],
    ['forward', 30_000, 4 + 30 + 0.25],
    ['forward past the total', 1_000_000, 600],
  ])('follows the system time set %s', (_name, jumpMs, expected) => {
    const clock = makeClock(600);
    clock.run((c) => c.start());
    clock.readAfter(4000);
    clock.pass(jumpMs);
    clock.readAfter(250);
    expect(clock.elapsed).toBeCloseTo(expected, 6);
    expect(clock.state[1]).toBe(expected < 600);
  });
});

describe('the clock core: elapsed value and total', () => {
  it.each([
    [-5, 0],
    [0, 0],
    [120.5, 120.5],
    [600, 600],
    [601, 600],
    [Number.NaN, 0],
  ])('setElapsedSeconds(%d) gives %d', (value, expected) => {
    const clock = makeClock(600);
    clock.run((c) => c.setElapsedSeconds(value));
    expect(clock.state).toEqual([expected, false]);
  });

  it('moves a running clock, which goes on from the new value', () => {
    const clock = makeClock(600);
    clock.run((c) => c.start());
    clock.readAfter(2000);
    clock.run((c) => c.setElapsedSeconds(300));
    expect(clock.state).toEqual([300, true]);
    clock.readAfter(1000);
    expect(clock.elapsed).toBeCloseTo(301, 6);
  });

  it('a running clock moved to the total stops at its next reading', () => {
    const clock = makeClock(600);
    clock.run((c) => c.start());
    clock.run((c) => c.setElapsedSeconds(600));
    expect(clock.state).toEqual([600, true]);
    expect(clock.readAfter(16)).toBe(false);
    expect(clock.state).toEqual([600, false]);
  });

  it('clamps to a shrunken total when asked; a running clock stops at its next reading', () => {
    const clock = makeClock(600);
    clock.run((c) => c.start());
    clock.readAfter(5000);
    clock.setTotal(3);
    expect(clock.elapsed).toBe(5);
    clock.clampToTotal();
    expect(clock.state).toEqual([3, true]);
    clock.readAfter(16);
    expect(clock.state).toEqual([3, false]);
  });

  it('a lengthened complete timeline stays stopped and continues from the old value', () => {
    const clock = makeClock(10);
    clock.run((c) => c.start());
    clock.readAfter(20_000);
    expect(clock.state).toEqual([10, false]);
    clock.setTotal(70);
    clock.clampToTotal();
    expect(clock.state).toEqual([10, false]);
    clock.run((c) => c.toggle());
    expect(clock.state).toEqual([10, true]);
    clock.readAfter(1000);
    expect(clock.elapsed).toBeCloseTo(11, 6);
  });

  it('operations act on the latest total', () => {
    const clock = makeClock(0);
    clock.setTotal(60);
    clock.run((c) => c.setElapsedSeconds(90));
    expect(clock.state).toEqual([60, false]);
  });
});
