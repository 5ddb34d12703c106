// Command calls through the host's interface object. Loaded only when the
// host is there (see ../bridge.ts), as a module of its own.
import { IPC_OBJECT_NAME, type ShellIpc } from './contract.ts';

/** The host's interface object; throws where the page runs without the host. */
export function hostInterface(): ShellIpc {
  const ipc = (window as unknown as Record<string, ShellIpc | undefined>)[IPC_OBJECT_NAME];
  if (!ipc) throw new Error('The host interface is not available');
  return ipc;
}

/** Calls a command; settles exactly as the host answers. */
export function invoke<T = unknown>(command: string, args: Record<string, unknown> = {}): Promise<T> {
  try {
    return hostInterface().invoke(command, args) as Promise<T>;
  } catch (error) {
    return Promise.reject(error);
  }
}

/** Keeps a function that the host can call back; returns its id. */
export function registerCallback(fn: (payload: unknown) => void): number {
  return hostInterface().registerCallback(fn);
}

export function unregisterCallback(id: number): void {
  hostInterface().unregisterCallback(id);
}
