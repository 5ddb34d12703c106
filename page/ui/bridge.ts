// The page's only way to the desktop host. Every call first asks whether the
// host is there; in a plain browser nothing is loaded or sent, so the same
// page runs unchanged with the window features missing. The shell modules
// are loaded on first use, each as a chunk of its own.
import { IPC_OBJECT_NAME } from './shell/contract.ts';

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
  const { invoke } = await import('./shell/commands.ts');
  return invoke<T>(name, args ?? {});
}

/** Subscribes to a host event; the handler gets each event's payload alone. */
export async function listenHostEvent<T>(event: string, handler: (payload: T) => void): Promise<Unsubscribe> {
  if (!hasHost()) return async () => {};
  const { listen } = await import('./shell/events.ts');
  return listen<T>(event, (delivered) => handler(delivered.payload));
}

/** Closes the page's window; without the host, the browser's own close. */
export async function closeAppWindow(): Promise<void> {
  if (!hasHost()) {
    window.close();
    return;
  }
  const { getCurrentWindow } = await import('./shell/window.ts');
  await getCurrentWindow().close();
}
