import { afterEach, describe, expect, it, vi } from 'vitest';
import { closeAppWindow } from './bridge.ts';
import { installFakeHost, removeFakeHost } from '../tests/unit-support/fakeHost.ts';

// The window module fails to load the first time, as a missing chunk would.
// (That calls keep their order while a module loads is shown by the browser
// tests: only a real browser settles separate loads out of order.)
const loading = vi.hoisted(() => ({ failures: 1 }));
vi.mock('./shell/window.ts', async (original) => {
  if (loading.failures-- > 0) throw new Error('failed to fetch the window module');
  return await original();
});

afterEach(() => removeFakeHost());

describe('loading the shell modules', () => {
  it('rejects when a module cannot be loaded and tries again on the next call', async () => {
    const host = installFakeHost();
    await expect(closeAppWindow()).rejects.toBeInstanceOf(Error);
    expect(host.named('shell|window|close')).toEqual([]);
    await closeAppWindow();
    expect(host.named('shell|window|close')).toEqual([{ label: 'main' }]);
  });
});
