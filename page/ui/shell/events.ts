// Host events: subscriptions by event name and events sent from the page.
import { invoke, registerCallback, unregisterCallback } from './commands.ts';

export interface HostEvent<T> {
  readonly event: string;
  readonly payload: T;
}

export type EventCallback<T> = (event: HostEvent<T>) => void;

/** Ends one subscription: the handler goes at once, then the host drops the listener. */
export type UnlistenFn = () => Promise<void>;

/** Registers a listener for the event name; resolves once the host accepted it. */
export async function listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
  const handlerId = registerCallback((payload) => handler({ event, payload: payload as T }));
  let listenerId: number;
  try {
    listenerId = await invoke<number>('shell|event|listen', { event, handler: handlerId });
  } catch (error) {
    unregisterCallback(handlerId);
    throw error;
  }
  return async () => {
    unregisterCallback(handlerId);
    await invoke('shell|event|unlisten', { event, listenerId });
  };
}

/** Sends an event with a payload to every page that listens for it. */
export async function emit(event: string, payload?: unknown): Promise<void> {
  await invoke('shell|event|emit', { event, payload: payload ?? null });
}
