// The window that shows the page, and the shell's window calls on it.
import { hostInterface, invoke } from './commands.ts';
import { listen, type EventCallback, type UnlistenFn } from './events.ts';

export class HostWindow {
  constructor(readonly label: string) {}

  /** Closes the window; resolves when the host has answered. */
  async close(): Promise<void> {
    await invoke('shell|window|close', { label: this.label });
  }

  /** A host event subscription made on behalf of this window. */
  listen<T>(event: string, handler: EventCallback<T>): Promise<UnlistenFn> {
    return listen(event, handler);
  }
}

export function getCurrentWindow(): HostWindow {
  return new HostWindow(hostInterface().windowLabel);
}
