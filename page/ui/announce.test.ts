import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createAnnounce } from './announce.ts';

// A status store that applies updaters like a state setter does.
function statusStore() {
  const store = {
    text: 'Ready',
    set: (next: string | ((current: string) => string)) => {
      store.text = typeof next === 'function' ? next(store.text) : next;
    },
  };
  return store;
}

describe('announce', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('puts "Ready" back 2400 ms after the message', () => {
    const status = statusStore();
    const announce = createAnnounce(status.set);
    announce('Timeline restarted');
    expect(status.text).toBe('Timeline restarted');
    vi.advanceTimersByTime(2399);
    expect(status.text).toBe('Timeline restarted');
    vi.advanceTimersByTime(1);
    expect(status.text).toBe('Ready');
  });

  it('the same text twice 1 s apart: "Ready" comes back 2.4 s after the first', () => {
    const status = statusStore();
    const announce = createAnnounce(status.set);
    announce('Skipped Review');
    vi.advanceTimersByTime(1000);
    announce('Skipped Review');
    vi.advanceTimersByTime(1399);
    expect(status.text).toBe('Skipped Review');
    vi.advanceTimersByTime(1);
    expect(status.text).toBe('Ready');
  });

  it('a different second message stays its full 2.4 s', () => {
    const status = statusStore();
    const announce = createAnnounce(status.set);
    announce('Compact mode enabled');
    vi.advanceTimersByTime(1000);
    announce('Compact mode disabled');
    vi.advanceTimersByTime(1400); // the first timer fires and leaves it alone
    expect(status.text).toBe('Compact mode disabled');
    vi.advanceTimersByTime(999);
    expect(status.text).toBe('Compact mode disabled');
    vi.advanceTimersByTime(1);
    expect(status.text).toBe('Ready');
  });

  it('a status written directly stays when an earlier timer fires', () => {
    const status = statusStore();
    const announce = createAnnounce(status.set);
    announce('Docked to the left edge');
    status.set('Could not dock the window');
    vi.advanceTimersByTime(10_000);
    expect(status.text).toBe('Could not dock the window');
  });
});
