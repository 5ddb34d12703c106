// The page's only way to the desktop host. Every call first asks whether the
// host is there; in a plain browser nothing is loaded or sent, so the same
// page runs unchanged with the window features missing. The shell modules
// are loaded on first use, each as a chunk of its own.
import { IPC_OBJECT_NAME } from './shell/contract.ts';

// One load per module, shared by every caller that waits for it: calls made
// in one order reach the host in that order even while the module loads
// (separate import() calls may settle in any order). A failed load is not
// kept, so the next call tries again.
function loadOnce<T>(load: () => Promise<T>): () => Promise<T> {
  let pending: Promise<T> | undefined;
  return () =>
    (pending ??= load().catch((error: unknown) => {
      pending = undefined;
      throw error;
    }));
}

const commandsModule = loadOnce(() => import('./shell/commands.ts'));
const eventsModule = loadOnce(() => import('./shell/events.ts'));
const windowModule = loadOnce(() => import('./shell/window.ts'));

/** Ends one host event subscription. */
export type Unsubscribe = () => Promise<void>;

/** Whether the host's interface object is on the window; looked up on every call. */
export function hasHost(): boolean {
  return typeof window !== 'undefined' && Reflect.has(window, IPC_OBJECT_NAME);
}

/**
 * Calls a native command. Without the host it resolves to null at once;
 * with it, it settles exactly as the host's answer does.
 */
export async function invokeCommand<T = unknown>(name: string, args?: Record<string, unknown>): Promise<T | null> {
  if (!hasHost()) return null;
  const { invoke } = await commandsModule();
  return invoke<T>(name, args ?? {});
}

/** Subscribes to a host event; the handler gets each event's payload alone. */
export async function listenHostEvent<T>(event: string, handler: (payload: T) => void): Promise<Unsubscribe> {
  if (!hasHost()) return async () => {};
  const { listen } = await eventsModule();
  return listen<T>(event, (delivered) => handler(delivered.payload));
}

/** Closes the page's window; without the host, the browser's own close. */
export async function closeAppWindow(): Promise<void> {
  if (!hasHost()) {
    window.close();
    return;
  }
  const { getCurrentWindow } = await windowModule();
  await getCurrentWindow().close();
}
